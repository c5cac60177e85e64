#pragma once

#include <QString>

class QLabel;

// Shows a text in a label. The label's accessible name is its component
// name, so the text it shows goes to screen readers as its description.
void showInLabel(QLabel *label, const QString &text);
