#include "engine/forwarding_page.h"

#include "engine/markup_attributes.h"
#include "engine/markup_tokens.h"
#include "engine/page_encoding.h"
#include "engine/url_resolve.h"
#include "text/ascii.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\r\f";

std::string_view SkipBlanks(std::string_view text) {
    const size_t at = text.find_first_not_of(kBlanks);
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\xHH" or "\uHHHH" at `at` (the backslash) for an ASCII character; -1 otherwise.
int HexEscape(std::string_view text, size_t at, size_t* length) {
    const char kind = text[at + 1];
    const size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    if (digits == 0 || at + 2 + digits > text.size()) return -1;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexValue(text[at + 2 + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    *length = 2 + digits;
    return value < 0x80 ? value : -1;
}

// A script's string literal starting at its opening quote, escapes decoded; nothing when the
// text holds no quote there or the literal never ends.
std::optional<std::string> StringLiteral(std::string_view text) {
    if (text.empty() || (text[0] != '"' && text[0] != '\'')) return std::nullopt;
    const char quote = text[0];
    std::string value;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) return value;
        if (c == '\n' || c == '\r') return std::nullopt;
        if (c != '\\' || i + 1 >= text.size()) {
            value += c;
            continue;
        }
        size_t length = 0;
        const int escaped = HexEscape(text, i, &length);
        if (escaped >= 0) {
            value += static_cast<char>(escaped);
            i += length - 1;
        } else {
            value += text[++i];
        }
    }
    return std::nullopt;
}

struct Literal {
    size_t at = std::string_view::npos;  // where its call begins in the script
    std::string value;
};

// The first literal that follows `name` and `opener` ("location.replace" and "(", or
// "location.href" and "=") in the script.
Literal AfterCall(std::string_view script, std::string_view name, char opener) {
    for (size_t at = script.find(name); at != std::string_view::npos;
         at = script.find(name, at + 1)) {
        std::string_view rest = SkipBlanks(script.substr(at + name.size()));
        if (rest.empty() || rest[0] != opener) continue;
        // "location.href == ..." compares; it does not forward.
        if (opener == '=' && rest.size() > 1 && rest[1] == '=') continue;
        if (std::optional<std::string> literal = StringLiteral(SkipBlanks(rest.substr(1))))
            return {at, std::move(*literal)};
    }
    return {};
}

std::string WithoutFragment(std::string url) {
    const size_t hash = url.find('#');
    if (hash != std::string::npos) url.resize(hash);
    return url;
}

// What a meta refresh forwards to, read from its tag.
std::optional<std::string> MetaTarget(const MarkupToken& meta) {
    const std::optional<std::string> equiv = AttributeValue(meta, "http-equiv", nullptr);
    if (!equiv || !AsciiEqualsNoCase(SkipBlanks(*equiv), "refresh")) return std::nullopt;
    const std::optional<std::string> content = AttributeValue(meta, "content", nullptr);
    return content ? RefreshTarget(*content) : std::nullopt;
}

// The text the tokenizer reads after a start tag `tag`, as the parser sets it for HTML.
std::optional<LexState> TextAfter(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT:
            return LexState::kScript;
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_TEXTAREA:
            return LexState::kRcdata;
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
            return LexState::kRawtext;
        case GUMBO_TAG_PLAINTEXT:
            return LexState::kPlaintext;
        default:
            return std::nullopt;
    }
}

// The first address a meta refresh or a script of the page forwards to, unresolved, in the order
// they are written. Only tags and script text are read, once each, so any page costs time in
// proportion to its size and no tree is built.
std::optional<std::string> FirstForwarding(std::string_view html) {
    ParseCost unused;
    MarkupTokenizer tokenizer(html, unused);
    bool inScript = false;
    for (;;) {
        const MarkupToken token = tokenizer.Next(false);
        if (token.kind == MarkupToken::Kind::kEof) return std::nullopt;
        if (inScript && token.kind == MarkupToken::Kind::kText) {
            // The parser turns each NUL of a script into U+FFFD.
            std::string script(token.text);
            for (size_t at = script.find('\0'); at != std::string::npos; at = script.find('\0', at))
                script.replace(at, 1, "\xEF\xBF\xBD");
            if (std::optional<std::string> target = ScriptTarget(script)) return target;
        }
        inScript = false;
        if (token.kind != MarkupToken::Kind::kStartTag) continue;
        if (token.tag == GUMBO_TAG_META) {
            if (std::optional<std::string> target = MetaTarget(token)) return target;
        } else if (const std::optional<LexState> text = TextAfter(token.tag)) {
            tokenizer.SetState(*text);
            inScript = token.tag == GUMBO_TAG_SCRIPT;
        }
    }
}

}  // namespace

std::optional<std::string> RefreshTarget(std::string_view content) {
    std::string_view rest = SkipBlanks(content);
    size_t digits = 0;
    long seconds = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        if (seconds <= kMaxRefreshSeconds) seconds = seconds * 10 + (rest[digits] - '0');
        ++digits;
    }
    if (digits == 0 || seconds > kMaxRefreshSeconds) return std::nullopt;
    // A fraction of a second ("0.5") is written but does not count.
    const size_t afterNumber = rest.find_first_not_of("0123456789.", digits);
    rest = SkipBlanks(afterNumber == std::string_view::npos ? std::string_view()
                                                            : rest.substr(afterNumber));
    if (!rest.empty() && (rest[0] == ';' || rest[0] == ',')) rest = SkipBlanks(rest.substr(1));
    if (AsciiStartsWithNoCase(rest, "url")) {
        const std::string_view afterUrl = SkipBlanks(rest.substr(3));
        if (!afterUrl.empty() && afterUrl[0] == '=') rest = SkipBlanks(afterUrl.substr(1));
    }
    if (!rest.empty() && (rest[0] == '\'' || rest[0] == '"')) {
        const size_t close = rest.find(rest[0], 1);
        rest = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    }
    while (!rest.empty() && kBlanks.find(rest.back()) != std::string_view::npos)
        rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;  // a refresh of the page itself
    return std::string(rest);
}

std::optional<std::string> ScriptTarget(std::string_view script) {
    Literal replaced = AfterCall(script, "location.replace", '(');
    Literal assigned = AfterCall(script, "location.href", '=');
    Literal& first = replaced.at <= assigned.at ? replaced : assigned;
    if (first.at == std::string_view::npos) return std::nullopt;
    return std::move(first.value);
}

std::optional<std::string> ForwardingTarget(std::string_view body, PageCharset charset,
                                            std::string_view finalUrl) {
    if (body.size() >= kMaxForwardingPageBytes) return std::nullopt;
    const PageEncoding encoding = EncodingOf(body, charset);
    const std::string utf8 = BodyAsUtf8(body, encoding);
    const std::optional<std::string> written = FirstForwarding(utf8);
    if (!written) return std::nullopt;
    std::optional<std::string> target = ResolveLink(finalUrl, *written, encoding);
    const std::optional<std::string> self = ResolveLink(finalUrl, finalUrl, encoding);
    if (!target || (self && WithoutFragment(*target) == WithoutFragment(*self)))
        return std::nullopt;
    return target;
}
