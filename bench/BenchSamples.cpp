/*
 * Repeats one mixed Japanese and ASCII line up to a requested size, and keeps encoded samples of
 * the result until exit.
 */
#include "BenchSamples.h"

#include "core/text/TextFile.h"

std::u16string sampleText(std::size_t utf16Units)
{
    const std::u16string line = u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。 ASCII text 12345\r\n";
    std::u16string text;
    text.reserve(utf16Units + line.size());
    // Only whole lines are added, so the result can overshoot: 2,500 asked gives 49 lines of 52
    // units, 2,548.
    while (text.size() < utf16Units)
        text += line;
    return text;
}

const Sample &sample(nolva::Encoding encoding)
{
    // The first call builds all three samples, whichever encoding it asks for.
    static const Sample utf8{nolva::Encoding::Utf8,
                             nolva::textFileContent(sampleText(20'000'000), nolva::Encoding::Utf8)};
    static const Sample ansi{nolva::Encoding::Ansi,
                             nolva::textFileContent(sampleText(11'000'000), nolva::Encoding::Ansi)};
    static const Sample utf16{nolva::Encoding::Utf16Le,
                              nolva::textFileContent(sampleText(10'000'000), nolva::Encoding::Utf16Le)};
    switch (encoding) {
    case nolva::Encoding::Utf8: return utf8;
    case nolva::Encoding::Ansi: return ansi;
    default: return utf16;
    }
}
