// An HTML page parsed into the tree a browser builds (gumbo), and read-only views of its
// elements for the result-link readers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct GumboInternalNode;
struct GumboInternalOutput;

class HtmlElement {
public:
    explicit HtmlElement(const GumboInternalNode* node) : m_node(node) {}

    // The tag name in lower case; empty for the document itself.
    std::string_view Tag() const;
    bool Is(std::string_view tag) const { return Tag() == tag; }
    // The attribute's value with its entities decoded, or nothing when the element lacks it.
    std::optional<std::string_view> Attribute(std::string_view name) const;
    // Whether the class attribute lists `name` among its blank-separated names.
    bool HasClass(std::string_view name) const;
    // The text of every descendant, in document order.
    std::string Text() const;
    // The text directly inside the element, as a script holds its code.
    std::string OwnText() const;

    // Calls `visit` for every element inside this one, in document order. When `visit` returns
    // false the element's own descendants are skipped.
    void ForEachDescendant(const std::function<bool(HtmlElement)>& visit) const;
    // The first element inside this one, in document order, for which `match` holds.
    std::optional<HtmlElement> FindDescendant(const std::function<bool(HtmlElement)>& match) const;

private:
    const GumboInternalNode* m_node;
};

// The text with every "<!doctype" but one that opens it (after blanks) turned into a comment;
// empty when there is none to turn. Browsers ignore a doctype anywhere else, and gumbo 0.10
// loses memory on one inside <noscript> in the head.
std::string WithoutLateDoctypes(std::string_view html);

class HtmlDocument {
public:
    // Parses UTF-8 text, as much of it as stays within the bounds of markup_bound.h. The tree
    // refers to the text, which must outlive the document.
    explicit HtmlDocument(std::string_view utf8);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node, which holds the <html> element.
    HtmlElement Root() const;
    // The first <title>'s text, or an empty text.
    std::string Title() const;

private:
    std::string m_ownText;  // the text as parsed, when it had to differ from what was given
    GumboInternalOutput* m_output;
};
