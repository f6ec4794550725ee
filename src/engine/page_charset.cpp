/*
 * Decides a page's charset in a fixed order: byte-order mark, then the Content-Type charset
 * parameter, then a prescan of the page's first kMetaPrescanBytes for <meta>, then whether the
 * bytes are well-formed UTF-8. Labels from each source go through CharsetOfLabel, which tries
 * kLabels first and then an uppercased name that CanDecodeCharset accepts. MetaPrescan walks its
 * prefix with one cursor, m_p, and uses the same attribute reader to skip other tags and to read
 * <meta>. DecodePage then leaves GB18030 as it is, converts UTF-8 where it lies, and passes any
 * other charset through DecodeCharsetToUtf8 and Gbk.
 */
#include "engine/page_charset.h"

#include "text/ascii.h"
#include "text/charset_decode.h"
#include "text/code_page.h"

namespace {

// The web's labels for the charsets Chinese pages come in, and for those whose iconv name differs
// from what browsers read: the charset each means, as iconv names it.
struct LabelRow {
    std::string_view label;
    const char* charset;
};
// Searched in order with ASCII case folding before iconv is asked, so "gb2312" gives GB18030 and
// "latin1" gives WINDOWS-1252.
constexpr LabelRow kLabels[] = {
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"gb18030", "GB18030"},
    {"gbk", "GB18030"},
    {"gb2312", "GB18030"},
    {"x-gbk", "GB18030"},
    {"chinese", "GB18030"},
    {"csgb2312", "GB18030"},
    {"csiso58gb231280", "GB18030"},
    {"gb_2312", "GB18030"},
    {"gb_2312-80", "GB18030"},
    {"iso-ir-58", "GB18030"},
    {"cp936", "GB18030"},
    {"ms936", "GB18030"},
    {"windows-936", "GB18030"},
    {"big5", "BIG5-HKSCS"},
    {"big5-hkscs", "BIG5-HKSCS"},
    {"cn-big5", "BIG5-HKSCS"},
    {"csbig5", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"},
    {"shift_jis", "CP932"},
    {"shift-jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"},
    {"ms932", "CP932"},
    {"windows-31j", "CP932"},
    {"csshiftjis", "CP932"},
    {"euc-kr", "CP949"},
    {"cseuckr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"windows-949", "CP949"},
    {"us-ascii", "WINDOWS-1252"},
    {"ascii", "WINDOWS-1252"},
    {"iso-8859-1", "WINDOWS-1252"},
    {"iso8859-1", "WINDOWS-1252"},
    {"iso88591", "WINDOWS-1252"},
    {"iso_8859-1", "WINDOWS-1252"},
    {"latin1", "WINDOWS-1252"},
    {"l1", "WINDOWS-1252"},
    {"cp1252", "WINDOWS-1252"},
    {"windows-1252", "WINDOWS-1252"},
    {"x-cp1252", "WINDOWS-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
};

// Vertical tab is not a blank here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The charset value after "charset" in a Content-Type or a meta element's content: blanks, "=",
// blanks, then a quoted value or one ending at a blank or ";". The first "charset" followed by
// "=" counts; "" when there is none.
std::string_view CharsetParameter(std::string_view text) {
    // The bound keeps substr(i, 7) seven characters long; e.g. in "text/html; charset = gbk" the
    // match at 11 skips the blank, passes "=", skips the next blank and returns "gbk".
    for (size_t i = 0; i + 7 <= text.size(); ++i) {
        if (!AsciiEqualsNoCase(text.substr(i, 7), "charset")) continue;
        size_t p = i + 7;
        while (p < text.size() && IsBlank(text[p])) ++p;
        // A "charset" with no "=" after it, as in "charsets", is passed over and the search goes
        // on.
        if (p >= text.size() || text[p] != '=') continue;
        ++p;
        while (p < text.size() && IsBlank(text[p])) ++p;
        // Once "=" is found the search ends: a missing value or an unclosed quote gives "" rather
        // than a later "charset".
        if (p >= text.size()) return {};
        if (text[p] == '"' || text[p] == '\'') {
            const size_t close = text.find(text[p], p + 1);
            if (close == std::string_view::npos) return {};
            return text.substr(p + 1, close - p - 1);
        }
        size_t end = p;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != ';') ++end;
        return text.substr(p, end - p);
    }
    return {};
}

// The HTML standard's prescan over at most the first kMetaPrescanBytes of a page.
class MetaPrescan {
public:
    // m_s views body, which must outlive Run; a <meta> crossing the limit is read only up to it.
    explicit MetaPrescan(std::string_view body)
        : m_s(body.substr(0, std::min(body.size(), kMetaPrescanBytes))) {}

    std::string Run() {
        // Every branch moves m_p forward at least one character, so the loop ends; the first
        // <meta> that yields a charset ends the scan.
        while (m_p < m_s.size()) {
            if (At("<!--")) {
                SkipComment();
            } else if (AtNoCase("<meta") && m_p + 5 < m_s.size() &&
                       (IsBlank(m_s[m_p + 5]) || m_s[m_p + 5] == '/')) {
                m_p += 5;
                std::string charset = MetaCharset();
                if (!charset.empty()) return charset;
            } else if (m_s[m_p] == '<' && m_p + 1 < m_s.size() &&
                       (IsAsciiLetter(m_s[m_p + 1]) ||
                        (m_s[m_p + 1] == '/' && m_p + 2 < m_s.size() &&
                         IsAsciiLetter(m_s[m_p + 2])))) {
                // The attributes are read and dropped so that a ">" inside a quoted value does not
                // end the tag early.
                SkipTag();
            } else if (At("<!") || At("</") || At("<?")) {
                // Other markup such as "<!DOCTYPE" or "<?xml" is skipped to the next ">" without
                // regard to quotes.
                SkipPast('>');
            } else {
                ++m_p;
            }
        }
        return std::string();
    }

private:
    struct Attribute {
        std::string name;
        std::string_view value;
    };

    static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool At(std::string_view s) const { return m_s.substr(m_p).starts_with(s); }
    bool AtNoCase(std::string_view s) const { return AsciiStartsWithNoCase(m_s.substr(m_p), s); }
    void SkipPast(char c) {
        const size_t at = m_s.find(c, m_p);
        m_p = at == std::string_view::npos ? m_s.size() : at + 1;
    }
    void SkipComment() {
        // The ">" that ends it is preceded by two dashes, which may be those of "<!--" itself.
        const size_t end = m_s.find("-->", m_p + 2);
        m_p = end == std::string_view::npos ? m_s.size() : end + 3;
    }
    void SkipTag() {
        while (m_p < m_s.size() && !IsBlank(m_s[m_p]) && m_s[m_p] != '>') ++m_p;
        while (NextAttribute()) {
        }
        if (m_p < m_s.size() && m_s[m_p] == '>') ++m_p;
    }

    // The standard's "get an attribute": false at the tag's end.
    bool NextAttribute(Attribute* out = nullptr) {
        while (m_p < m_s.size() && (IsBlank(m_s[m_p]) || m_s[m_p] == '/')) ++m_p;
        // Blanks and "/" between attributes are skipped, so "<meta/charset=gbk>" still gives a
        // charset attribute.
        if (m_p >= m_s.size() || m_s[m_p] == '>') return false;
        std::string name;
        for (; m_p < m_s.size(); ++m_p) {
            const char c = m_s[m_p];
            // An "=" that opens a name belongs to it: "<meta =x>" gives the name "=x" and no
            // value.
            if (c == '=' && !name.empty()) break;
            if (IsBlank(c) || c == '/' || c == '>') break;
            // Names are lowercased so the comparisons in MetaCharset match any letter case.
            name += AsciiLower(c);
        }
        while (m_p < m_s.size() && IsBlank(m_s[m_p])) ++m_p;
        std::string_view value;
        if (m_p < m_s.size() && m_s[m_p] == '=') {
            ++m_p;
            while (m_p < m_s.size() && IsBlank(m_s[m_p])) ++m_p;
            if (m_p < m_s.size() && (m_s[m_p] == '"' || m_s[m_p] == '\'')) {
                const char quote = m_s[m_p++];
                const size_t close = m_s.find(quote, m_p);
                const size_t end = close == std::string_view::npos ? m_s.size() : close;
                value = m_s.substr(m_p, end - m_p);
                // A quoted value runs to the matching quote, or to the end of the prefix when none
                // closes it; the cursor then stands after that quote.
                m_p = end == m_s.size() ? end : end + 1;
            } else {
                const size_t start = m_p;
                while (m_p < m_s.size() && !IsBlank(m_s[m_p]) && m_s[m_p] != '>') ++m_p;
                value = m_s.substr(start, m_p - start);
            }
        }
        // value stays a view into m_s.
        if (out) *out = {std::move(name), value};
        return true;
    }

    // The attributes of one <meta>: a charset attribute, or a content attribute's charset when
    // an http-equiv attribute says content-type. Each attribute counts the first time only.
    std::string MetaCharset() {
        // needPragma is set only when the charset came from content, so a charset attribute stands
        // alone while a content charset also needs http-equiv content-type, in any order.
        bool gotPragma = false, needPragma = false, seenCharset = false, seenContent = false,
             seenEquiv = false;
        std::string charset;
        bool decided = false;
        Attribute a;
        while (NextAttribute(&a)) {
            if (a.name == "http-equiv" && !seenEquiv) {
                seenEquiv = true;
                gotPragma = AsciiEqualsNoCase(TrimBlanks(a.value), "content-type");
            } else if (a.name == "content" && !seenContent) {
                seenContent = true;
                if (!decided) {
                    const std::string_view label = CharsetParameter(a.value);
                    if (!label.empty()) {
                        // Can be "" for an unknown label while decided stays set; the check below
                        // then gives "" for this <meta>.
                        charset = CharsetOfLabel(label);
                        decided = needPragma = true;
                    }
                }
            } else if (a.name == "charset" && !seenCharset) {
                seenCharset = true;
                charset = CharsetOfLabel(a.value);
                decided = true;
                needPragma = false;
            }
        }
        // Passing the ">" lets Run resume after this tag.
        if (m_p < m_s.size() && m_s[m_p] == '>') ++m_p;
        if (!decided || (needPragma && !gotPragma) || charset.empty()) return std::string();
        if (charset == "UTF-16LE" || charset == "UTF-16BE") return "UTF-8";
        return charset;
    }

    std::string_view m_s;
    size_t m_p = 0;
};

}  // namespace

PageCharset PageCharsetDecision::Class() const {
    // Only the exact names "UTF-8" and "GB18030" have a class; BIG5-HKSCS, CP932 and the rest are
    // kUndetermined, as a page that said nothing is.
    if (IsUtf8()) return PageCharset::kUtf8;
    if (IsGb18030()) return PageCharset::kAnsi;
    return PageCharset::kUndetermined;
}

std::string CharsetOfLabel(std::string_view label) {
    label = TrimBlanks(label);
    // Labels over 64 characters are refused before any lookup.
    if (label.empty() || label.size() > 64) return std::string();
    for (const LabelRow& row : kLabels)
        if (AsciiEqualsNoCase(row.label, label)) return row.charset;
    // Any other name iconv reads is read with it; names are ASCII letters, digits and a few marks.
    std::string name;
    for (char c : label) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok) return std::string();
        // Uppercased by ASCII offset, so "koi8-r" is asked of CanDecodeCharset as "KOI8-R".
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    return CanDecodeCharset(name) ? name : std::string();
}

std::string CharsetFromContentType(std::string_view contentType) {
    // Parameters follow the type, each "name=value" after a ";"; the value may be quoted.
    size_t p = contentType.find(';');
    while (p != std::string_view::npos) {
        ++p;
        while (p < contentType.size() && IsBlank(contentType[p])) ++p;
        const size_t equals = contentType.find_first_of("=;", p);
        // A parameter with no "=" before the next ";" is skipped; one with no "=" and no ";" after
        // it ends the search.
        if (equals == std::string_view::npos) break;
        if (contentType[equals] == ';') {
            p = equals;
            continue;
        }
        // Blanks before "=" stay in the name, so "charset =gbk" does not match here.
        const bool isCharset = AsciiEqualsNoCase(contentType.substr(p, equals - p), "charset");
        std::string_view value = contentType.substr(equals + 1);
        size_t next;
        if (value.starts_with('"')) {
            const size_t close = value.find('"', 1);
            // The next ";" is looked for from the closing quote, so a ";" inside quotes does not
            // split the value; an unclosed quote takes the rest.
            next = value.find(';', close == std::string_view::npos ? value.size() : close);
            value = value.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        } else {
            next = value.find(';');
            value = value.substr(0, next);
        }
        // The first charset parameter decides, even when its label is unknown and gives "".
        if (isCharset) return CharsetOfLabel(value);
        // next counts from equals + 1; e.g. in "text/html; a=b; charset=gbk", equals is 12 and
        // next is 1, so p becomes 14, the ";" the next round steps past.
        p = next == std::string_view::npos ? next : equals + 1 + next;
    }
    return std::string();
}

std::string CharsetFromMetaPrescan(std::string_view body) {
    return MetaPrescan(body).Run();
}

PageCharsetDecision DecideCharset(std::string_view body, std::string_view contentType) {
    // A byte-order mark outranks header and <meta>; the decision leaves it in body.
    if (body.starts_with("\xEF\xBB\xBF")) return {"UTF-8", CharsetSource::kByteOrderMark};
    if (body.starts_with("\xFE\xFF")) return {"UTF-16BE", CharsetSource::kByteOrderMark};
    if (body.starts_with("\xFF\xFE")) return {"UTF-16LE", CharsetSource::kByteOrderMark};
    // An unknown header label gives "" and falls through to the prescan.
    if (std::string name = CharsetFromContentType(contentType); !name.empty())
        return {std::move(name), CharsetSource::kHeader};
    if (std::string name = CharsetFromMetaPrescan(body); !name.empty())
        return {std::move(name), CharsetSource::kMeta};
    // Malformed UTF-8 anywhere in the body makes it GB18030.
    return {IsValidUtf8(body) ? "UTF-8" : "GB18030", CharsetSource::kContent};
}

PageCharsetDecision DecideCharset(std::string_view body, PageCharset fromHeader) {
    switch (fromHeader) {
        case PageCharset::kUtf8:
            // The class becomes a Content-Type value so the same order applies: a byte-order mark
            // still outranks it, and kAnsi gives GB18030 through kLabels with source kHeader.
            return DecideCharset(body, "text/html; charset=utf-8");
        case PageCharset::kAnsi:
            return DecideCharset(body, "text/html; charset=gb18030");
        case PageCharset::kUndetermined:
            break;
    }
    return DecideCharset(body, std::string_view());
}

CString DecodePage(CString page, const PageCharsetDecision& charset) {
    if (charset.IsGb18030()) return page;
    if (charset.IsUtf8()) {
        // Only the UTF-8 mark is removed here, so it does not become text.
        if (page.view().starts_with("\xEF\xBB\xBF")) page.str().erase(0, 3);
        // A page may be as large as the fetcher takes: it is converted where it lies.
        ConvertUtf8ToGbkInPlace(page);
        return page;
    }
    return Gbk(DecodeCharsetToUtf8(page.view(), charset.name));
}

CString DecodePage(CString page, PageCharset fromHeader) {
    // The decision reads page.view() before page is moved into the other overload.
    const PageCharsetDecision charset = DecideCharset(page.view(), fromHeader);
    return DecodePage(std::move(page), charset);
}
