#include "engine/markup_bound.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "text/ascii.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags that never hold anything.
constexpr std::array<std::string_view, 18> kVoid = {
    "area",  "base", "basefont", "bgsound", "br",   "col",  "embed", "frame",  "hr",
    "image", "img",  "input",    "keygen",  "link", "meta", "param", "source", "track"};
// Tags whose content is text up to their own end tag.
constexpr std::array<std::string_view, 7> kRawText = {"script", "style",  "textarea", "title",
                                                      "xmp",    "iframe", "noembed"};
// Tags the parser closes when the next one of their kind opens, so they never pile up; also the
// document's own three, which are opened once.
constexpr std::array<std::string_view, 20> kSelfEnding = {
    "p",     "li",    "dd",       "dt",      "option", "optgroup", "td", "th",  "tr",   "tbody",
    "thead", "tfoot", "colgroup", "caption", "rb",     "rp",       "rt", "rtc", "html", "body"};
// Tags kept open across other end tags (the adoption agency) and tags that end a scope: an end
// tag is not taken as closing what lies below them.
constexpr std::array<std::string_view, 14> kFormatting = {
    "a",    "b", "big",   "code",   "em",     "font", "i",
    "nobr", "s", "small", "strike", "strong", "tt",   "u"};
constexpr std::array<std::string_view, 8> kBoundary = {"table",  "button",   "object", "marquee",
                                                       "applet", "template", "select", "head"};
// How far down the open elements an end tag looks for its own start.
constexpr size_t kEndTagReach = 64;

struct Tag {
    std::string name;  // lower case, at most 16 characters
    bool end = false;
    bool selfClosing = false;
    uint64_t attributes = 0;
};

struct OpenElement {
    std::string name;
    bool keepsOpen = false;  // formatting or scope boundary
    bool foreign = false;    // svg or math
};

class Scanner {
public:
    Scanner(std::string_view html, const MarkupBound& bound) : m_html(html), m_bound(bound) {}

    size_t Run() {
        size_t i = 0;
        while ((i = Next('<', i)) < m_html.size()) {
            const size_t start = i;
            Tag tag;
            i = Markup(i, tag);
            if (tag.name.empty()) continue;
            if (!Charge(tag)) return start;
            if (tag.end) {
                Close(tag.name);
            } else if (tag.name == "plaintext") {
                break;
            } else if (OneOf(tag.name, kRawText)) {
                i = AfterRawText(i, tag.name);
            } else {
                Open(tag);
            }
        }
        return m_html.size();
    }

private:
    size_t Next(char c, size_t from) const {
        if (from >= m_html.size()) return m_html.size();
        const void* hit = std::memchr(m_html.data() + from, c, m_html.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - m_html.data())
                   : m_html.size();
    }

    size_t After(std::string_view text, size_t from) const {
        const size_t at = m_html.find(text, from);
        return at == std::string_view::npos ? m_html.size() : at + text.size();
    }

    // What starts at the "<" at i: a tag (filled in) or a comment, doctype or plain "<".
    size_t Markup(size_t i, Tag& tag) const {
        const std::string_view rest = m_html.substr(i);
        if (rest.starts_with("<!--")) {
            if (rest.starts_with("<!-->")) return i + 5;
            if (rest.starts_with("<!--->")) return i + 6;
            return After("-->", i + 4);
        }
        if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) return After(">", i + 2);
        if (rest.size() > 2 && rest[1] == '/' && !IsLetter(rest[2])) return After(">", i + 2);
        if (rest.size() > 1 && rest[1] == '/') return ReadTag(i + 2, true, tag);
        if (rest.size() > 1 && IsLetter(rest[1])) return ReadTag(i + 1, false, tag);
        return i + 1;
    }

    size_t ReadTag(size_t i, bool end, Tag& tag) const {
        const size_t n = m_html.size();
        tag.end = end;
        for (; i < n && !IsSpace(m_html[i]) && m_html[i] != '/' && m_html[i] != '>'; ++i)
            if (tag.name.size() < 16) tag.name += AsciiLower(m_html[i]);
        while (i < n) {
            while (i < n && (IsSpace(m_html[i]) || m_html[i] == '/')) {
                if (m_html[i] == '/' && i + 1 < n && m_html[i + 1] == '>') tag.selfClosing = true;
                ++i;
            }
            if (i >= n || m_html[i] == '>') break;
            i = AttributeEnd(i + 1);
            ++tag.attributes;
        }
        return std::min(n, i + 1);
    }

    // Past one attribute whose name starts just before i, and its value.
    size_t AttributeEnd(size_t i) const {
        const size_t n = m_html.size();
        const auto endsName = [](char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; };
        while (i < n && !endsName(m_html[i])) ++i;
        size_t j = i;
        while (j < n && IsSpace(m_html[j])) ++j;
        if (j >= n || m_html[j] != '=') return i;
        for (++j; j < n && IsSpace(m_html[j]);) ++j;
        if (j < n && (m_html[j] == '"' || m_html[j] == '\'')) return Next(m_html[j], j + 1) + 1;
        while (j < n && !IsSpace(m_html[j]) && m_html[j] != '>') ++j;
        return j;
    }

    // Past the end tag of the text element `name` whose content starts at i.
    size_t AfterRawText(size_t i, const std::string& name) const {
        while ((i = Next('<', i)) < m_html.size()) {
            const std::string_view rest = m_html.substr(i);
            ++i;
            if (rest.size() < name.size() + 2 || rest[1] != '/') continue;
            if (!AsciiEqualsNoCase(rest.substr(2, name.size()), name)) continue;
            const char after = rest.size() > name.size() + 2 ? rest[name.size() + 2] : '>';
            if (IsSpace(after) || after == '/' || after == '>') return i;
        }
        return m_html.size();
    }

    bool Charge(const Tag& tag) {
        const uint64_t attributes = std::min<uint64_t>(tag.attributes, uint64_t{1} << 24);
        m_work += m_open.size() + attributes * attributes + 1;
        return ++m_tags <= m_bound.tags && m_work <= m_bound.work;
    }

    void Open(const Tag& tag) {
        if (OneOf(tag.name, kVoid) || OneOf(tag.name, kSelfEnding)) return;
        if (tag.selfClosing && m_foreign > 0) return;
        const bool foreign = tag.name == "svg" || tag.name == "math";
        const bool keepsOpen = OneOf(tag.name, kFormatting) || OneOf(tag.name, kBoundary);
        m_open.push_back({tag.name, keepsOpen, foreign});
        m_foreign += foreign;
    }

    void Close(const std::string& name) {
        const size_t reach = std::min(m_open.size(), kEndTagReach);
        for (size_t k = 1; k <= reach; ++k) {
            const OpenElement& e = m_open[m_open.size() - k];
            if (e.name == name) {
                if (e.keepsOpen && k > 1 && OneOf(name, kFormatting)) return;
                for (; k > 0; --k) {
                    m_foreign -= m_open.back().foreign;
                    m_open.pop_back();
                }
                return;
            }
            if (e.keepsOpen) return;
        }
    }

    std::string_view m_html;
    MarkupBound m_bound;
    std::vector<OpenElement> m_open;
    int m_foreign = 0;
    uint64_t m_work = 0;
    size_t m_tags = 0;
};

}  // namespace

size_t ParseableLength(std::string_view html, const MarkupBound& bound) {
    return Scanner(html, bound).Run();
}
