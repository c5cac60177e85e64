#pragma once

#include <cstddef>
#include <memory_resource>

// Memory the kernel may back with huge pages (2 MiB) where it gives them on
// request: one page fault per 2 MiB in place of 512. On a virtual machine a
// fault costs microseconds, and a big document's memory would take tens of
// thousands of them.
constexpr std::size_t hugePageSize = std::size_t{2} << 20;

// The bytes rounded up to whole huge pages.
std::size_t wholeHugePages(std::size_t bytes);

// `length`, a multiple of hugePageSize, on a boundary of one; throws
// std::bad_alloc when the system has no room.
char *mapHugePages(std::size_t length);
void unmapHugePages(char *pages, std::size_t length);

// Documents' text from now on in huge pages (see LeafMemory), kept to the
// end as the documents are. Called once, before any document is made.
void keepDocumentsInHugePages();
