// The tokens gumbo 0.10's tokenizer reads from a page, one at a time and in the state its tree
// builder sets, with what the tree builder needs of each. A run of characters is one token here
// where gumbo makes one per character.
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/parse_cost.h"

// What the tokenizer reads text as, set by the tree builder after an element such as <title>.
enum class LexState : uint8_t { kData, kRcdata, kRawtext, kScript, kPlaintext };

struct MarkupAttribute {
    std::string_view name;   // as written
    std::string_view value;  // as written, without its quotes
};

struct MarkupToken {
    enum class Kind : uint8_t { kText, kCdata, kStartTag, kEndTag, kComment, kDoctype, kEof };

    Kind kind = Kind::kEof;
    size_t begin = 0;  // where the token starts in the page
    size_t end = 0;    // and where the next one does
    // The characters of a text run or CDATA section, the whole of a doctype.
    std::string_view text;
    bool nulIsText = false;  // read outside the data state, where NUL is U+FFFD, not dropped
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    std::string_view name;           // the tag's name as written
    std::string_view attributeText;  // from after the name to the closing ">"
    const std::vector<MarkupAttribute>* attributes = nullptr;
    bool selfClosing = false;
};

// How many bytes gumbo may make of `text` once it has replaced NUL and malformed UTF-8 (each by
// U+FFFD, three bytes) and decoded its character references (at most one byte more than written).
uint64_t DecodedBound(std::string_view text);

class MarkupTokenizer {
public:
    MarkupTokenizer(std::string_view html, ParseCost& cost) : m_html(html), m_cost(cost) {}

    // The next token. `foreign` says whether the current node is an SVG or MathML element, where
    // "<![CDATA[" opens a section of text.
    MarkupToken Next(bool foreign);
    // Set by the tree builder for the text after the start tag it has just taken; a tag read
    // ends it.
    void SetState(LexState state) { m_state = state; }
    LexState State() const { return m_state; }

private:
    size_t DataEnd(size_t from) const;
    size_t RawTextEnd(size_t from) const;
    size_t ScriptEnd(size_t from) const;
    bool EndTagHere(size_t at) const;
    size_t CommentEnd(size_t from) const;
    MarkupToken Markup(size_t at, bool foreign);
    MarkupToken Tag(size_t at, size_t nameStart, bool start);
    size_t AttributesEnd(size_t from, MarkupToken& token);
    MarkupToken Text(size_t from, size_t end, bool nulIsText);
    MarkupToken Chunk(MarkupToken::Kind kind, size_t begin, size_t textBegin, size_t textEnd,
                      size_t end);
    void ChargeTag(const MarkupToken& token);

    std::string_view m_html;
    ParseCost& m_cost;
    size_t m_pos = 0;
    LexState m_state = LexState::kData;
    GumboTag m_lastStartTag = GUMBO_TAG_LAST;
    std::vector<MarkupAttribute> m_attributes;
};
