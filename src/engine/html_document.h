// An HTML page parsed into the tree a browser builds (gumbo), and read-only views of its
// elements for the result-link readers.
#pragma once

#include <gumbo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/body_budget.h"
#include "engine/markup_bound.h"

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
    // Parses UTF-8 text, as much of it as stays within the bounds of markup_bound.h. With a
    // budget, the memory the parser will hold (as the scan of markup_bound.h bounds it) is taken
    // from it first, as page bodies take theirs, and given back when the document is destroyed;
    // when less is left, only as much of the page is parsed as fits (nothing, when not even an
    // empty page fits). The tree refers to the text, which must outlive the document.
    explicit HtmlDocument(std::string_view utf8, std::shared_ptr<BodyBudget> budget = nullptr);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node, which holds the <html> element.
    HtmlElement Root() const;
    // The first <title>'s text, or an empty text.
    std::string Title() const;

    // What was parsed and what it was allowed (`plan.memory` is held of the budget).
    const ParsePlan& Plan() const { return m_plan; }
    // The most heap bytes the parser held at once, as its allocator hook counted them (glibc's
    // chunks, headers included). The hook only counts: the parser cannot be stopped.
    uint64_t ParserPeakBytes() const { return m_heap->peak; }

private:
    struct HeapCount {
        uint64_t live = 0;
        uint64_t peak = 0;
    };

    std::string m_ownText;  // the text as parsed, when it had to differ from what was given
    std::unique_ptr<HeapCount> m_heap;
    GumboOptions m_options;
    BodyLease m_lease;
    ParsePlan m_plan;
    GumboOutput* m_output;
};
