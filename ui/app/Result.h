#pragma once

#include "core/base/Expected.h"

#include <QString>

// What a step of the window's work came to: its value, or the one message
// the user sees for its failure.
template <class T = void>
using Result = nolva::Expected<T, QString>;

inline nolva::Unexpected<QString> failure(QString message)
{
    return nolva::Unexpected<QString>(std::move(message));
}
