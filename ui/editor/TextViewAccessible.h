#pragma once

// Makes a TextView readable to screen readers: its text, caret and
// selection through Qt's accessibility. Once per program, before a screen
// reader asks (the slot's editor calls it); more calls do nothing.
void installTextViewAccessibility();
