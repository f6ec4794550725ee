/*
 * Models gumbo's tokenizer over a page to find token boundaries and charges each token's memory
 * and work to a shared ParseCost. Next is the entry point. It picks a scan by the lexing state,
 * which each tag resets to data, and cuts text at the next markup opener. Markup sorts the opener
 * into comment, doctype, CDATA or tag. Tag reads the name and attributes into m_attributes, which
 * the next tag clears, so a token's attributes pointer holds only until then. The last start tag
 * is remembered so that raw and script text end only at its matching end tag.
 */
#include "engine/markup_tokens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// These are the five HTML whitespace bytes; vertical tab is not among them.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII only: bytes of UTF-8 sequences pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EndsTagName(char c) {
    return IsSpace(c) || c == '/' || c == '>';
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t at) {
    // Bytes are read unsigned so that they compare with the 0x80 to 0xF4 ranges.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(at);
    size_t length = 0;
    // low and high bound the second byte; they narrow for E0, ED, F0 and F4 to refuse overlong
    // forms, surrogates and code points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2; 80 to BF and F5 to
    // FF start nothing.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text also gives 0; for example, E0 80 80 fails because
    // 80 is below A0.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    // Each later byte must be a continuation byte of the form 10xxxxxx.
    for (size_t k = 2; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

// An upper bound of the decoded size. Each NUL or malformed byte may become U+FFFD, three bytes,
// two more than it had. Each '&' gets one byte of slack. "a\0&b" gives 4 + 2 + 1 = 7.
uint64_t DecodedBound(std::string_view text) {
    uint64_t replaced = 0, references = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            replaced += c == 0;
            references += c == '&';
            ++i;
            continue;
        }
        const size_t length = Utf8Length(text, i);
        // A byte that starts nothing counts once and the scan moves on by that byte alone, so each
        // stray continuation byte after it is counted again.
        replaced += length == 0;
        i += std::max<size_t>(length, 1);
    }
    return text.size() + 2 * replaced + references;
}

// foreign says whether the current node is foreign content; it only decides whether CDATA sections
// are read.
MarkupToken MarkupTokenizer::Next(bool foreign) {
    for (;;) {
        // Once at the end, every call returns an empty end-of-file token at the page length.
        if (m_pos >= m_html.size()) {
            MarkupToken eof;
            eof.begin = eof.end = m_html.size();
            return eof;
        }
        switch (m_state) {
            // Plaintext never ends: the rest of the page is one text token.
            case LexState::kPlaintext:
                return Text(m_pos, m_html.size(), true);
            case LexState::kRcdata:
            case LexState::kRawtext:
            case LexState::kScript: {
                const size_t end =
                    m_state == LexState::kScript ? ScriptEnd(m_pos) : RawTextEnd(m_pos);
                // With no text before it, the '</' RawTextEnd found is read as an end tag whose
                // name starts two bytes on.
                if (end > m_pos) return Text(m_pos, end, true);
                return Tag(end, end + 2, false);
            }
            case LexState::kData:
                break;
        }
        const size_t end = DataEnd(m_pos);
        if (end > m_pos) return Text(m_pos, end, false);
        // "</>" is dropped whole.
        if (m_html.substr(m_pos, 3) == "</>") {
            m_cost.work += 3 * parse_cost::kByteWork;
            m_pos += 3;
            continue;
        }
        // Here m_pos is a '<' followed by '!', '?', a letter, or '/' with one more byte, as
        // DataEnd chose, so Markup may read rest[1] and, after '/', rest[2].
        return Markup(m_pos, foreign);
    }
}

// Where the text that starts at `from` ends: at the next "<" that opens markup.
size_t MarkupTokenizer::DataEnd(size_t from) const {
    const size_t n = m_html.size();
    for (size_t at = from; at < n; ++at) {
        const void* hit = std::memchr(m_html.data() + at, '<', n - at);
        if (!hit) return n;
        at = static_cast<size_t>(static_cast<const char*>(hit) - m_html.data());
        // A '<' as the last byte opens nothing; a '<' before a space or a digit stays text, and
        // the scan resumes after it.
        if (at + 1 >= n) return n;
        const char next = m_html[at + 1];
        if (next == '!' || next == '?' || IsAlpha(next)) return at;
        // '</' is markup whenever a byte follows, even a non-letter; Markup makes that a bogus
        // comment, and Next drops '</>'.
        if (next == '/' && at + 2 < n) return at;
    }
    return n;
}

// Whether "</" at `at` opens the end tag of the element whose text is being read.
bool MarkupTokenizer::EndTagHere(size_t at) const {
    // Names over 16 letters are still scanned to their end but refused below, so no long name
    // matches by its first 16 letters.
    std::array<char, 16> name{};
    size_t length = 0, i = at + 2;
    for (; i < m_html.size() && IsAlpha(m_html[i]); ++i)
        if (length < name.size()) name[length++] = Lower(m_html[i]);
    // The name must be followed by whitespace, '/' or '>' on the page; '</title' at the very end
    // does not count.
    if (length == 0 || i >= m_html.size() || !EndsTagName(m_html[i])) return false;
    if (i - (at + 2) > name.size()) return false;
    return m_lastStartTag != GUMBO_TAG_LAST &&
           gumbo_tagn_enum(name.data(), static_cast<unsigned>(length)) == m_lastStartTag;
}

// RCDATA and RAWTEXT text runs to the first '</' that EndTagHere accepts, or to the page end; any
// other '<' is text.
size_t MarkupTokenizer::RawTextEnd(size_t from) const {
    const size_t n = m_html.size();
    for (size_t at = from; at < n; ++at) {
        const void* hit = std::memchr(m_html.data() + at, '<', n - at);
        if (!hit) return n;
        at = static_cast<size_t>(static_cast<const char*>(hit) - m_html.data());
        if (at + 1 < n && m_html[at + 1] == '/' && EndTagHere(at)) return at;
    }
    return n;
}

// Script text with its escapes: "<!--" escapes it, "<script" inside an escape nests it, and
// "</script" ends it only where it is not nested.
size_t MarkupTokenizer::ScriptEnd(size_t from) const {
    // kEscaped is inside '<!--'; kDash and kDashDash count dashes toward '-->', which returns to
    // kPlain; the kNested states do the same inside a '<script' found in the escape.
    enum class S { kPlain, kEscaped, kDash, kDashDash, kNested, kNestedDash, kNestedDashDash };
    const size_t n = m_html.size();
    const auto letters = [&](size_t i) {
        std::string word;
        for (; i < n && IsAlpha(m_html[i]) && word.size() <= 6; ++i) word += Lower(m_html[i]);
        return word;
    };
    const auto alphaEnd = [&](size_t i) {
        while (i < n && IsAlpha(m_html[i])) ++i;
        return i;
    };
    S state = S::kPlain;
    size_t i = from;
    while (i < n) {
        const char c = m_html[i];
        const bool nested =
            state == S::kNested || state == S::kNestedDash || state == S::kNestedDashDash;
        // Outside an escape only '</' of the matching end tag and '<!--' matter, so memchr jumps
        // from '<' to '<'.
        if (state == S::kPlain) {
            const void* hit = std::memchr(m_html.data() + i, '<', n - i);
            if (!hit) return n;
            i = static_cast<size_t>(static_cast<const char*>(hit) - m_html.data());
            if (i + 1 < n && m_html[i + 1] == '/') {
                if (EndTagHere(i)) return i;
                i += 2;
            } else if (m_html.substr(i, 4) == "<!--") {
                // Starting at kDashDash lets '<!-->' close at once, the dashes of '<!--' counting
                // as the two before '>'.
                state = S::kDashDash;
                i += 4;
            } else {
                ++i;
            }
            continue;
        }
        if (c == '<' && !nested) {
            if (i + 1 < n && m_html[i + 1] == '/') {
                if (EndTagHere(i)) return i;
                state = S::kEscaped;
                i += 2;
            } else if (i + 1 < n && IsAlpha(m_html[i + 1])) {
                // '<script' followed by whitespace, '/' or '>' nests, but '<scripts' only escapes;
                // letters stops after seven letters, so a longer word never equals "script".
                const size_t end = alphaEnd(i + 1);
                if (end >= n) return n;
                const bool delimited = EndsTagName(m_html[end]);
                // The delimiter is consumed along with the word.
                state = delimited && letters(i + 1) == "script" ? S::kNested : S::kEscaped;
                i = delimited ? end + 1 : end;
            } else {
                state = S::kEscaped;
                ++i;
            }
            continue;
        }
        if (c == '<' && nested) {
            // Inside a nested script, a delimited '</script' returns to the escape.
            // '<!--<script></script>--></script>' thus ends at its last '</script', as traced
            // through these states.
            if (i + 1 < n && m_html[i + 1] == '/') {
                const size_t end = alphaEnd(i + 2);
                if (end >= n) return n;
                const bool delimited = EndsTagName(m_html[end]);
                state = delimited && letters(i + 2) == "script" ? S::kEscaped : S::kNested;
                i = delimited ? end + 1 : end;
            } else {
                state = S::kNested;
                ++i;
            }
            continue;
        }
        // Only '--' followed by '>' leaves the escape; any other byte after one or two dashes
        // falls back, so '-x->' does not close it.
        switch (state) {
            case S::kEscaped:
                if (c == '-') state = S::kDash;
                break;
            case S::kDash:
                state = c == '-' ? S::kDashDash : S::kEscaped;
                break;
            case S::kDashDash:
                // Extra dashes keep the count, so '--->' closes too.
                if (c == '>')
                    state = S::kPlain;
                else if (c != '-')
                    state = S::kEscaped;
                break;
            case S::kNested:
                if (c == '-') state = S::kNestedDash;
                break;
            case S::kNestedDash:
                state = c == '-' ? S::kNestedDashDash : S::kNested;
                break;
            case S::kNestedDashDash:
                if (c == '>')
                    state = S::kPlain;
                else if (c != '-')
                    state = S::kNested;
                break;
            case S::kPlain:
                break;
        }
        ++i;
    }
    return n;
}

// Past the comment whose text starts at `from` (after "<!--"): at the first ">" after "--" or
// "--!", where the two dashes may be those of "<!--" itself.
size_t MarkupTokenizer::CommentEnd(size_t from) const {
    // kStart and kStartDash cover the bytes right after '<!--'; kEndDash and kEnd count the dashes
    // of a closing '--'; kBang follows '--!'.
    enum class S { kStart, kStartDash, kText, kEndDash, kEnd, kBang };
    const size_t n = m_html.size();
    S state = S::kStart;
    for (size_t i = from; i < n; ++i) {
        const char c = m_html[i];
        switch (state) {
            // '<!-->' and '<!--->' close at their first '>'.
            case S::kStart:
            case S::kStartDash:
                if (c == '>') return i + 1;
                if (c == '-')
                    state = state == S::kStart ? S::kStartDash : S::kEnd;
                else
                    state = S::kText;
                break;
            // In comment text memchr jumps to the next '-'; the loop's increment then reads the
            // byte after it.
            case S::kText: {
                const void* dash = std::memchr(m_html.data() + i, '-', n - i);
                if (!dash) return n;
                i = static_cast<size_t>(static_cast<const char*>(dash) - m_html.data());
                state = S::kEndDash;
                break;
            }
            case S::kEndDash:
                state = c == '-' ? S::kEnd : S::kText;
                break;
            case S::kEnd:
                if (c == '>') return i + 1;
                // '--!' followed by '>' closes as well, so '<!--a--!>' ends after its '>'.
                if (c == '!')
                    state = S::kBang;
                else if (c != '-')
                    state = S::kText;
                break;
            case S::kBang:
                if (c == '>') return i + 1;
                // In '--!-' the last dash starts a new count toward '--'.
                state = c == '-' ? S::kEndDash : S::kText;
                break;
        }
    }
    // An unclosed comment runs to the page end.
    return n;
}

MarkupToken MarkupTokenizer::Markup(size_t at, bool foreign) {
    // Next makes sure rest[1] exists, and rest[2] when rest[1] is '/'.
    const std::string_view rest = m_html.substr(at);
    const auto until = [&](size_t from, std::string_view end) {
        const size_t hit = m_html.find(end, from);
        return hit == std::string_view::npos ? m_html.size() : hit + end.size();
    };
    if (rest[1] == '!') {
        if (rest.starts_with("<!--")) {
            const size_t end = CommentEnd(at + 4);
            return Chunk(MarkupToken::Kind::kComment, at, at + 4, end, end);
        }
        // '<!doctype' is matched without case and needs all nine bytes on the page; its token text
        // is the whole doctype.
        if (rest.size() >= 9) {
            std::string_view word = rest.substr(2, 7);
            bool doctype = true;
            for (size_t i = 0; i < word.size(); ++i) doctype &= Lower(word[i]) == "doctype"[i];
            if (doctype) {
                const size_t end = until(at + 9, ">");
                return Chunk(MarkupToken::Kind::kDoctype, at, at, end, end);
            }
        }
        // CDATA sections are read only in foreign content; elsewhere '<![CDATA[' becomes a bogus
        // comment below.
        if (foreign && rest.starts_with("<![CDATA[")) {
            const size_t end = until(at + 9, "]]>");
            return Chunk(MarkupToken::Kind::kCdata, at, at + 9, end, end);
        }
        // Any other '<!' is a bogus comment up to the next '>', or to the page end.
        const size_t end = until(at + 2, ">");
        return Chunk(MarkupToken::Kind::kComment, at, at + 2, end, end);
    }
    if (rest[1] == '?') {
        // '<?' is a bogus comment whose text keeps the '?'.
        const size_t end = until(at + 1, ">");
        return Chunk(MarkupToken::Kind::kComment, at, at + 1, end, end);
    }
    // '</' followed by a non-letter, such as '</3>', is a bogus comment as well.
    if (rest[1] == '/' && !IsAlpha(rest[2])) {
        const size_t end = until(at + 2, ">");
        return Chunk(MarkupToken::Kind::kComment, at, at + 2, end, end);
    }
    return rest[1] == '/' ? Tag(at, at + 2, false) : Tag(at, at + 1, true);
}

MarkupToken MarkupTokenizer::Tag(size_t at, size_t nameStart, bool start) {
    const size_t n = m_html.size();
    // nameStart is past '<' or '</'; the name runs to whitespace, '/' or '>', which leaves '<a<b>'
    // with the name "a<b".
    size_t i = nameStart;
    while (i < n && !EndsTagName(m_html[i])) ++i;
    MarkupToken token;
    token.kind = start ? MarkupToken::Kind::kStartTag : MarkupToken::Kind::kEndTag;
    token.begin = at;
    token.name = m_html.substr(nameStart, i - nameStart);
    m_attributes.clear();
    // A name that runs to the page end leaves no attributes to read, and the tag is treated as
    // unfinished.
    const size_t end = i < n ? AttributesEnd(i, token) : std::string_view::npos;
    m_state = LexState::kData;
    if (end == std::string_view::npos) {
        // A tag the page ends in is dropped, but only once its attributes have been made.
        token.end = n;
        token.attributeText = m_html.substr(std::min(i, n));
        ChargeTag(token);
        m_pos = n;
        // The unfinished tag is charged but reported as end of file, and m_pos at the end makes
        // every later call report that too.
        MarkupToken eof;
        eof.begin = eof.end = n;
        return eof;
    }
    // Names over 16 bytes skip the lookup; the lookup is given lowered bytes, so 'DIV' and 'div'
    // give the same tag.
    std::array<char, 16> lowered{};
    if (token.name.size() <= lowered.size()) {
        for (size_t k = 0; k < token.name.size(); ++k) lowered[k] = Lower(token.name[k]);
        token.tag = gumbo_tagn_enum(lowered.data(), static_cast<unsigned>(token.name.size()));
    }
    token.end = end;
    // The text runs from the end of the name to just before the closing '>', so it keeps a
    // self-closing '/'.
    token.attributeText = m_html.substr(i, end - 1 - i);
    // The pointer is to the tokenizer's own vector, which the next tag rebuilds.
    token.attributes = &m_attributes;
    // Only start tags set the tag whose end closes raw text; end tags in between leave it.
    if (start) m_lastStartTag = token.tag;
    m_pos = end;
    ChargeTag(token);
    return token;
}

// Past the ">" that ends the attributes starting at `from`; npos when the page ends first.
size_t MarkupTokenizer::AttributesEnd(size_t from, MarkupToken& token) {
    // The states follow attribute names, the '=' between a name and its value, and a '/' that may
    // make the tag self-closing.
    enum class S { kBeforeName, kName, kAfterName, kBeforeValue, kSelfClosing };
    const size_t n = m_html.size();
    S state = S::kBeforeName;
    size_t nameStart = 0;
    // Each name is stored with an empty value until a value is read; repeated names are stored
    // again, so ChargeTag counts them all.
    const auto finishName = [&](size_t end) {
        m_attributes.push_back({m_html.substr(nameStart, end - nameStart), {}});
    };
    for (size_t i = from; i < n;) {
        const char c = m_html[i];
        switch (state) {
            case S::kBeforeName:
            case S::kAfterName:
                if (IsSpace(c)) {
                    ++i;
                } else if (c == '/') {
                    state = S::kSelfClosing;
                    ++i;
                } else if (c == '>') {
                    return i + 1;
                } else if (c == '=' && state == S::kAfterName) {
                    // '=' starts a value only after a name; in kBeforeName it opens a name, as in
                    // '<a =x>'.
                    state = S::kBeforeValue;
                    ++i;
                } else {
                    // Any other byte, a quote included, starts a name.
                    nameStart = i++;
                    state = S::kName;
                }
                break;
            case S::kName:
                // A name ends at whitespace, '/', '>' or '='; the byte that ends it is consumed
                // with the state change.
                if (EndsTagName(c) || c == '=') {
                    finishName(i);
                    if (c == '>') return i + 1;
                    state = c == '=' ? S::kBeforeValue : c == '/' ? S::kSelfClosing : S::kAfterName;
                }
                ++i;
                break;
            case S::kBeforeValue:
                if (IsSpace(c)) {
                    ++i;
                } else if (c == '>') {
                    return i + 1;
                } else if (c == '"' || c == '\'') {
                    // A quoted value runs to the next same quote, across '>' and newlines; an
                    // unclosed quote means the page ends inside the tag.
                    const size_t close = m_html.find(c, i + 1);
                    if (close == std::string_view::npos) return close;
                    m_attributes.back().value = m_html.substr(i + 1, close - i - 1);
                    i = close + 1;
                    if (i >= n) return std::string_view::npos;
                    // After the closing quote, whitespace, '/' or '>' is consumed here; any other
                    // byte starts the next name, so 'a="1"b=2' gives two attributes.
                    if (IsSpace(m_html[i]))
                        ++i;
                    else if (m_html[i] == '/')
                        state = S::kSelfClosing, ++i;
                    else if (m_html[i] == '>')
                        return i + 1;
                    if (state == S::kBeforeValue) state = S::kBeforeName;
                } else {
                    // An unquoted value stops only at whitespace or '>', so a '/' belongs to it:
                    // 'href=a/>' gives the value "a/".
                    const size_t start = i;
                    while (i < n && !IsSpace(m_html[i]) && m_html[i] != '>') ++i;
                    m_attributes.back().value = m_html.substr(start, i - start);
                    if (i >= n) return std::string_view::npos;
                    if (m_html[i] == '>') return i + 1;
                    state = S::kBeforeName;
                    ++i;
                }
                break;
            // A '/' followed by anything but '>' is dropped, and that byte is read again in
            // kBeforeName.
            case S::kSelfClosing:
                if (c == '>') {
                    token.selfClosing = true;
                    return i + 1;
                }
                state = S::kBeforeName;
                break;
        }
    }
    return std::string_view::npos;
}

// Memory is a fixed cost per tag, a cost per attribute, and the decoded attribute bytes. The
// scratch buffer is three bytes per decoded attribute or name byte plus 64. Work covers every byte
// of the tag, the allocations, and the duplicate-name checks.
void MarkupTokenizer::ChargeTag(const MarkupToken& token) {
    using namespace parse_cost;
    const uint64_t attributes = m_attributes.size();
    const uint64_t decoded = DecodedBound(token.attributeText);
    m_cost.memory += kTag + attributes * kAttribute + decoded;
    m_cost.Buffer(3 * (decoded + token.name.size()) + 64);
    // Each new attribute name is compared with every one before it.
    uint64_t names = 0;
    for (const MarkupAttribute& a : m_attributes) names += a.name.size() + 1;
    // With the attributes "id" and "class", names is 3 + 6 = 9, and the comparisons add 2 × (9 +
    // 2) = 22.
    m_cost.work += (token.end - token.begin) * kByteWork + (3 + 5 * attributes) * kAllocationWork +
                   attributes * (names + attributes);
}

MarkupToken MarkupTokenizer::Text(size_t from, size_t end, bool nulIsText) {
    MarkupToken token;
    token.kind = MarkupToken::Kind::kText;
    token.begin = from;
    token.end = end;
    token.text = m_html.substr(from, end - from);
    // nulIsText is set for plaintext, raw and script text, and left unset for text in the data
    // state.
    token.nulIsText = nulIsText;
    // Text is charged work per byte only, with no memory.
    m_cost.work += (end - from) * parse_cost::kByteWork;
    m_pos = end;
    return token;
}

// The text runs from textBegin to textEnd, past the opener; '<!--a-->' at 0 has the text "a-->",
// from 4 to 8.
MarkupToken MarkupTokenizer::Chunk(MarkupToken::Kind kind, size_t begin, size_t textBegin,
                                   size_t textEnd, size_t end) {
    using namespace parse_cost;
    MarkupToken token;
    token.kind = kind;
    token.begin = begin;
    token.end = end;
    token.text = m_html.substr(textBegin, std::max(textBegin, textEnd) - textBegin);
    const uint64_t decoded = DecodedBound(token.text);
    // A comment's text, or a doctype's three strings, built in a buffer and copied out.
    if (kind != MarkupToken::Kind::kCdata) m_cost.memory += HeapChunk(decoded + 1) + 3 * 32;
    m_cost.Buffer(3 * decoded + 64);
    // Work covers every byte of the token and four allocations.
    m_cost.work += (end - begin) * kByteWork + 4 * kAllocationWork;
    m_pos = end;
    return token;
}
