#pragma once

#include "core/text/Encoding.h"

#include <string>

// Japanese prose with some ASCII, in lines of about 60 characters, CR LF.
std::u16string sampleText(std::size_t utf16Units);

struct Sample {
    nolva::Encoding encoding;
    std::string bytes;
};

// The file bytes of 50 MB of UTF-8, 20 MB of code page 932, or 20 MB of
// UTF-16, made once.
const Sample &sample(nolva::Encoding encoding);
