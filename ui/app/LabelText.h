#pragma once

#include <QString>

class QLabel;

// Shows a text in a label. The label's accessible name is its component
// name, so the text it shows goes to screen readers as its description.
void showInLabel(QLabel *label, const QString &text);

// A caption whose "&" marks the next character, shown with that character
// underlined and no key bound to it ("&&" shows one "&"): what a label
// bound to no control shows. Qt only marks it for a label with a buddy.
void showMarkedCaption(QLabel *label, const QString &caption);
