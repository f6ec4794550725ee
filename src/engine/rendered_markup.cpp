#include "engine/rendered_markup.h"

#include <algorithm>
#include <array>

#include "engine/html_entities.h"
#include "text/ascii.h"
#include "text/charset_decode.h"
#include "text/utf8_reader.h"

namespace {

// Elements a browser lays out apart from the text around them: blocks, table cells, list items,
// line breaks and replaced elements (an image or a field in place of a character is no character
// of an address). Sorted. Every other element, custom ones included, is inline and joins.
constexpr std::string_view kSeparating[] = {
    "address",  "applet",   "area",     "article",    "aside",    "audio",     "blockquote",
    "body",     "br",       "button",   "canvas",     "caption",  "center",    "col",
    "colgroup", "dd",       "details",  "dialog",     "dir",      "div",       "dl",
    "dt",       "embed",    "fieldset", "figcaption", "figure",   "footer",    "form",
    "frame",    "frameset", "h1",       "h2",         "h3",       "h4",        "h5",
    "h6",       "head",     "header",   "hgroup",     "hr",       "html",      "iframe",
    "img",      "input",    "legend",   "li",         "link",     "listing",   "main",
    "map",      "menu",     "meta",     "meter",      "nav",      "noscript",  "object",
    "ol",       "optgroup", "option",   "p",          "picture",  "plaintext", "pre",
    "progress", "script",   "section",  "select",     "source",   "style",     "summary",
    "svg",      "table",    "tbody",    "td",         "template", "textarea",  "tfoot",
    "th",       "thead",    "title",    "tr",         "track",    "ul",        "video",
    "xmp"};

static_assert(std::is_sorted(std::begin(kSeparating), std::end(kSeparating)));

// Where the names of each first letter begin in the table; every tag a page has is looked up.
struct Index {
    std::array<uint8_t, 27> start{};
};
constexpr Index MakeIndex() {
    Index index;
    size_t n = 0;
    for (int letter = 0; letter < 26; ++letter) {
        index.start[static_cast<size_t>(letter)] = static_cast<uint8_t>(n);
        while (n < std::size(kSeparating) && kSeparating[n][0] == 'a' + letter) ++n;
    }
    index.start[26] = static_cast<uint8_t>(n);
    return index;
}
constexpr Index kIndex = MakeIndex();

bool Separates(std::string_view tag) {
    if (tag.empty() || tag[0] < 'a' || tag[0] > 'z') return false;
    const size_t letter = static_cast<size_t>(tag[0] - 'a');
    for (size_t i = kIndex.start[letter]; i < kIndex.start[letter + 1]; ++i)
        if (kSeparating[i] == tag) return true;
    return false;
}

// Elements whose content is no markup: read as it stands up to their end tag. Scripts and style
// sheets keep their entities as written; a title's and a text field's are decoded.
enum class RawKind { kNone, kScript, kText };

RawKind RawKindOf(std::string_view tag) {
    if (tag == "script" || tag == "style" || tag == "xmp" || tag == "iframe" || tag == "noembed" ||
        tag == "noframes")
        return RawKind::kScript;
    if (tag == "title" || tag == "textarea") return RawKind::kText;
    return RawKind::kNone;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `count` hex digits at `s[p]`, or -1.
long HexDigits(std::string_view s, size_t p, size_t count) {
    if (p + count > s.size()) return -1;
    long v = 0;
    for (size_t k = 0; k < count; ++k) {
        const int d = Hex(s[p + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

struct Escape {
    char32_t value = 0;
    size_t length = 0;  // 0: no escape here
};

// The escape of a script or JSON string at `s[p]` ("\"): \uXXXX (a surrogate pair joined),
// \u{X...}, \xXX, and the one-letter escapes.
Escape ReadEscape(std::string_view s, size_t p) {
    if (p + 1 >= s.size()) return {};
    switch (s[p + 1]) {
        case 'u': {
            if (p + 2 < s.size() && s[p + 2] == '{') {
                const size_t close = s.find('}', p + 3);
                if (close == std::string_view::npos || close - p - 3 == 0 || close - p - 3 > 6)
                    return {};
                const long v = HexDigits(s, p + 3, close - p - 3);
                return v < 0 ? Escape{} : Escape{static_cast<char32_t>(v), close + 1 - p};
            }
            const long v = HexDigits(s, p + 2, 4);
            if (v < 0) return {};
            if (v >= 0xD800 && v <= 0xDBFF && p + 12 <= s.size() && s[p + 6] == '\\' &&
                s[p + 7] == 'u') {
                const long low = HexDigits(s, p + 8, 4);
                if (low >= 0xDC00 && low <= 0xDFFF)
                    return {static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00)),
                            12};
            }
            return {static_cast<char32_t>(v), 6};
        }
        case 'x': {
            const long v = HexDigits(s, p + 2, 2);
            return v < 0 ? Escape{} : Escape{static_cast<char32_t>(v), 4};
        }
        case 'n':
            return {'\n', 2};
        case 'r':
            return {'\r', 2};
        case 't':
            return {'\t', 2};
        case 'b':
        case 'f':
        case 'v':
            return {' ', 2};
        case '/':
        case '\\':
        case '"':
        case '\'':
            return {static_cast<char32_t>(s[p + 1]), 2};
        default:
            return {};
    }
}

// Bytes the text state handles one by one; every other byte is copied in runs.
constexpr std::array<bool, 256> MakeSpecial(bool markup) {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("&\\@%")) t[c] = true;
    if (markup) t['<'] = t['>'] = true;
    // Lead bytes of the invisible characters: U+00AD, U+200B-U+200D, U+2060, U+FEFF.
    t[0xC2] = t[0xE2] = t[0xEF] = true;
    return t;
}
constexpr std::array<bool, 256> kMarkupSpecial = MakeSpecial(true);
constexpr std::array<bool, 256> kValueSpecial = MakeSpecial(false);

class Renderer {
public:
    Renderer(std::string_view markup, MarkupOrigins origins) : m_s(markup), m_origins(origins) {
        m_stretch.text.text.reserve(markup.size());
    }

    RenderedStretch Run() {
        while (m_p < m_s.size()) {
            const size_t next = NextSpecial(m_p, kMarkupSpecial);
            Copy(m_stretch.text, m_p, next);
            m_p = next;
            if (m_p >= m_s.size()) break;
            const char c = m_s[m_p];
            if (c == '<') {
                if (!Tag()) break;
            } else if (c == '>') {
                // A "-->" that closes no comment of the stretch: the stretch began inside one, and
                // what came before was never shown.
                if (m_p >= 2 && m_s[m_p - 1] == '-' && m_s[m_p - 2] == '-') {
                    m_stretch.text.text.clear();
                    m_stretch.text.marks.clear();
                    m_stretch.attributes.clear();
                }
                m_stretch.text.text += '>';
                ++m_p;
            } else {
                Decode(m_stretch.text, m_p, m_s.size(), true, false);
            }
        }
        return std::move(m_stretch);
    }

private:
    size_t NextSpecial(size_t from, const std::array<bool, 256>& special) const {
        size_t i = from;
        while (i < m_s.size() && !special[static_cast<unsigned char>(m_s[i])]) ++i;
        return i;
    }

    void Copy(RenderedPiece& piece, size_t from, size_t to) {
        piece.text.append(m_s.data() + from, to - from);
    }

    void Append(RenderedPiece& piece, char32_t c, size_t origin) {
        if (IsInvisibleCharacter(c)) return;
        if (c == '@' || c == '%')
            piece.marks.push_back({static_cast<uint32_t>(piece.text.size()), m_origins.At(origin)});
        AppendUtf8(c, piece.text);
    }

    // One special byte at `p` (below `end`): a reference, an escape, an invisible character or a
    // marked character. Moves `p` past what it read.
    void Decode(RenderedPiece& piece, size_t& p, size_t end, bool references, bool inAttribute) {
        const std::string_view s = m_s.substr(0, end);
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '&' && references) {
            const CharacterReference ref = ReadCharacterReference(s.substr(p), inAttribute);
            if (ref.length > 0) {
                Append(piece, ref.value, p);
                p += ref.length;
                return;
            }
        } else if (c == '\\') {
            const Escape escape = ReadEscape(s, p);
            if (escape.length > 0) {
                Append(piece, escape.value, p);
                p += escape.length;
                return;
            }
        } else if (c >= 0x80) {
            Utf8Reader reader(s, p);
            const char32_t cp = reader.Next();
            if (cp != 0xFFFD) {
                Append(piece, cp, p);
            } else {
                piece.text.append(s.data() + p, reader.Position() - p);
            }
            p = reader.Position();
            return;
        }
        Append(piece, c, p);
        ++p;
    }

    // Text or a value from `from` to `to`, decoded into `piece`.
    void DecodeRange(RenderedPiece& piece, size_t from, size_t to, bool references,
                     bool inAttribute, const std::array<bool, 256>& special) {
        size_t p = from;
        while (p < to) {
            size_t next = p;
            while (next < to && !special[static_cast<unsigned char>(m_s[next])]) ++next;
            Copy(piece, p, next);
            p = next;
            if (p < to) Decode(piece, p, to, references, inAttribute);
        }
    }

    // The markup at "<". False when the stretch ends inside it.
    bool Tag() {
        const std::string_view rest = m_s.substr(m_p);
        if (rest.starts_with("<!--")) {
            const size_t end = m_s.find("-->", m_p + 4);
            if (end == std::string_view::npos) return false;
            m_p = end + 3;
            return true;
        }
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
            const size_t end = m_s.find('>', m_p);
            if (end == std::string_view::npos) return false;
            m_p = end + 1;
            return true;
        }
        const bool closing = rest.size() >= 2 && rest[1] == '/';
        const size_t nameStart = m_p + (closing ? 2 : 1);
        if (nameStart >= m_s.size() || !IsAsciiLetter(m_s[nameStart])) {
            m_stretch.text.text += '<';
            ++m_p;
            return true;
        }
        size_t p = nameStart;
        std::string name;
        while (p < m_s.size() && !IsBlank(m_s[p]) && m_s[p] != '/' && m_s[p] != '>')
            name += AsciiLower(m_s[p++]);
        if (closing) {
            const size_t end = m_s.find('>', p);
            if (end == std::string_view::npos) return false;
            m_p = end + 1;
            if (Separates(name)) m_stretch.text.text += '\n';
            return true;
        }
        if (!Attributes(name, p)) return false;
        m_p = p;
        if (Separates(name)) m_stretch.text.text += '\n';
        const RawKind raw = RawKindOf(name);
        if (raw != RawKind::kNone) RawContent(name, raw);
        return true;
    }

    // The attributes of a start tag from `p` to its ">", which `p` ends past. False when the
    // stretch ends first.
    bool Attributes(std::string_view tag, size_t& p) {
        for (;;) {
            while (p < m_s.size() && (IsBlank(m_s[p]) || m_s[p] == '/')) ++p;
            if (p >= m_s.size()) return false;
            if (m_s[p] == '>') {
                ++p;
                return true;
            }
            std::string name;
            do {
                name += AsciiLower(m_s[p++]);
            } while (p < m_s.size() && !IsBlank(m_s[p]) && m_s[p] != '/' && m_s[p] != '>' &&
                     m_s[p] != '=');
            while (p < m_s.size() && IsBlank(m_s[p])) ++p;
            if (p >= m_s.size()) return false;
            if (m_s[p] != '=') continue;
            ++p;
            while (p < m_s.size() && IsBlank(m_s[p])) ++p;
            if (p >= m_s.size()) return false;
            size_t from, to;
            if (m_s[p] == '"' || m_s[p] == '\'') {
                const size_t close = m_s.find(m_s[p], p + 1);
                if (close == std::string_view::npos) {
                    // The stretch ends inside the value (a large JSON one, say): what there is
                    // of it is read.
                    Value(tag, name, p + 1, m_s.size());
                    return false;
                }
                from = p + 1;
                to = close;
                p = close + 1;
            } else {
                from = p;
                while (p < m_s.size() && !IsBlank(m_s[p]) && m_s[p] != '>') ++p;
                to = p;
            }
            Value(tag, name, from, to);
        }
    }

    void Value(std::string_view tag, std::string_view name, size_t from, size_t to) {
        const std::string_view raw = m_s.substr(from, to - from);
        if (raw.find_first_of("@&\\%") == std::string_view::npos) return;
        RenderedPiece piece;
        piece.attribute = true;
        piece.hint = name == "placeholder" || (name == "value" && tag == "input");
        DecodeRange(piece, from, to, true, true, kValueSpecial);
        const bool at =
            std::any_of(piece.marks.begin(), piece.marks.end(),
                        [&](const RenderedMark& m) { return piece.text[m.index] == '@'; });
        if (at || piece.text.find("%40") != std::string::npos)
            m_stretch.attributes.push_back(std::move(piece));
    }

    // The content of a script, style sheet, title or text field, between line breaks.
    void RawContent(std::string_view tag, RawKind kind) {
        size_t end = m_p;
        for (;;) {
            end = m_s.find("</", end);
            if (end == std::string_view::npos) {
                end = m_s.size();
                break;
            }
            if (AsciiStartsWithNoCase(m_s.substr(end + 2), tag)) break;
            end += 2;
        }
        DecodeRange(m_stretch.text, m_p, end, kind == RawKind::kText, false, kValueSpecial);
        m_stretch.text.text += '\n';
        m_p = end;
    }

    std::string_view m_s;
    MarkupOrigins m_origins;
    size_t m_p = 0;
    RenderedStretch m_stretch;
};

}  // namespace

bool IsInvisibleCharacter(char32_t c) {
    return c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

RenderedStretch RenderMarkup(std::string_view markup, MarkupOrigins origins) {
    return Renderer(markup, origins).Run();
}
