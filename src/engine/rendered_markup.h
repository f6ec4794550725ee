// A stretch of a page's markup read as a browser shows it, for the addresses in it: the text with
// its character references and script escapes decoded, comments gone, inline markup joined and a
// line break wherever a block, a line break or a replaced element (an image, a field) separates
// text; and beside it the attribute values that may hold an address.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/charset_decode.h"

// An "@" or a "%" of a piece, and the page offset it came from (where its reference or escape
// begins, when it was written as one).
struct RenderedMark {
    uint32_t index = 0;
    uint32_t origin = 0;
};

struct RenderedPiece {
    std::string text;  // UTF-8
    std::vector<RenderedMark> marks;
    bool attribute = false;
    // An attribute that holds a hint rather than an address: a placeholder, or the value of a
    // form field, which the user is to replace.
    bool hint = false;
};

struct RenderedStretch {
    // The text as shown, with the contents of scripts and style sheets each between line breaks.
    RenderedPiece text;
    // The values of attributes holding "@" or "%" once decoded, in page order.
    std::vector<RenderedPiece> attributes;
};

// Where each ASCII byte of the markup lies in the page: `base + i`, or, for markup decoded from
// another charset, by its runs of ASCII.
struct MarkupOrigins {
    uint32_t base = 0;
    const std::vector<AsciiRun>* runs = nullptr;
    uint32_t At(size_t i) const {
        if (!runs || runs->empty()) return base + static_cast<uint32_t>(i);
        auto it = std::upper_bound(runs->begin(), runs->end(), static_cast<uint32_t>(i),
                                   [](uint32_t v, const AsciiRun& r) { return v < r.at; });
        if (it != runs->begin()) --it;
        return base + it->from + (static_cast<uint32_t>(i) - it->at);
    }
};

// Reads `markup` (UTF-8) from its first byte as text. A stretch taken from the middle of a page
// may begin inside a tag, a comment or a script: a tag's remainder then reads as text, and text
// before a "-->" that closes no comment of the stretch is dropped, since it was a comment's.
RenderedStretch RenderMarkup(std::string_view markup, MarkupOrigins origins);

// Whether a character is one a browser shows as nothing: zero-width spaces and joiners, the
// word joiner, the byte-order mark and the soft hyphen.
bool IsInvisibleCharacter(char32_t c);
