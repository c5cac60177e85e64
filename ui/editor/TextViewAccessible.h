#pragma once

// Makes a TextView readable to screen readers: its text, caret and
// selection through Qt's accessibility. Once per program; more calls do
// nothing.
void installTextViewAccessibility();
