#pragma once

#include <QStringView>

#include <string_view>

// A Qt text as core's functions take it, without a copy: both are UTF-16.
inline std::u16string_view coreView(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}
