// How much of a page the HTML parser may read.
//
// The parser (gumbo) builds the tree a browser builds, but some of its steps walk the whole stack
// of open elements or every attribute of a tag seen so far: its time grows with the square of the
// nesting depth and of a tag's attribute count, and its memory with the number of tags. A hostile
// page of a few MiB of nested <div> would hold a worker for hours, one of short tags would take
// gigabytes. A quick scan estimates both costs; the parser reads the page only up to the tag
// where they pass these bounds. Real results pages stay far below them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct MarkupBound {
    // Steps of the parser's walks: for every tag, the open elements below it, plus the square of
    // its attribute count. One step costs a few nanoseconds.
    uint64_t work = uint64_t{1} << 24;
    // Tags the tree may hold, a few hundred bytes each.
    size_t tags = size_t{1} << 16;
};

// The length of the beginning of `html` that stays within `bound`: the whole page, or the part
// before the tag at which the estimate passes it.
size_t ParseableLength(std::string_view html, const MarkupBound& bound = {});
