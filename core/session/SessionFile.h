#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nolva {

// The window's outer bounds: frame and title bar included.
struct WindowBounds {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

enum class SlotTag { A, B };

// A document as the session records it at close.
struct DocumentRecord {
    SlotTag slot;
    std::u16string path;
    int encodingIndex;    // 0 to 3
    std::int32_t line;    // line of the caret
};

// The session file: the bounds line, then one line per document, all in
// code page 932 with CR LF after every line. A document whose path code
// page 932 cannot spell is left out (a substitute would name another
// file), and so is one whose path holds a line break.
std::string sessionFileContent(const WindowBounds &bounds, const std::vector<DocumentRecord> &documents);

// Whether a path can be recorded in the session file as it is.
bool sessionCanRecordPath(std::u16string_view path);

// What the restore does, step by step, in the order the file asks for it.
struct SetBound {
    enum class Which { Top, Left, Height, Width } which;
    std::int32_t value;
};
struct SetOpenEncoding {
    std::int32_t index; // any number: the open dialog takes it unchecked
};
struct OpenDocument {
    SlotTag slot;
    std::u16string path;
    std::u16string fileName;
    std::int32_t encodingIndex;
    std::int32_t line; // the line to scroll to
};
using RestoreStep = std::variant<SetBound, SetOpenEncoding, OpenDocument>;

// The steps up to the first fault in the file, and that fault's message.
// The restore applies the steps in turn and then shows the message: what
// came before a fault stays applied.
struct RestorePlan {
    std::vector<RestoreStep> steps;
    std::optional<std::u16string> error;
};

RestorePlan planRestore(std::string_view fileBytes);

} // namespace nolva
