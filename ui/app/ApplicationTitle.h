#pragma once

#include <QString>

// The caption of the program's message and error boxes.
inline QString applicationTitle()
{
    return QStringLiteral("nolva");
}
