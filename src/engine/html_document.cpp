/*
 * Parses a page with gumbo under a memory budget and gives read-only views of the tree. The
 * constructor may first rewrite late doctypes, then plans how much of the text to parse and takes
 * that plan's memory from the budget. When the budget is short it re-plans to a shorter prefix, or
 * falls back to a shared empty tree. It then installs counting allocator hooks and parses.
 * HtmlElement wraps one node; its text and search methods all go through Walk, a preorder
 * traversal without recursion whose visitor chooses, node by node, to enter, skip or stop. The
 * destructor frees the tree through the same options, except the shared empty one.
 */
#include "engine/html_document.h"

#include <gumbo.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include "text/ascii.h"

namespace {

// The parser's allocator: the system's, counted in the heap chunks glibc hands out.
template <class Count>
void* CountedAllocate(void* userdata, size_t bytes) {
    // Aborting here means the parser never receives a null block, and every block it does receive
    // is counted.
    void* p = std::malloc(bytes);
    if (!p) std::abort();  // the parser cannot go on without it
    auto* count = static_cast<Count*>(userdata);
    // Adds the usable size plus one size_t for glibc's chunk header, so live tracks heap chunks
    // rather than requested bytes; peak keeps the highest live value seen.
    count->live += malloc_usable_size(p) + sizeof(size_t);
    count->peak = std::max(count->peak, count->live);
    return p;
}

// Subtracts the same amount CountedAllocate added for this block, so live returns to what it was
// before the block was handed out. A null pointer changes nothing.
template <class Count>
void CountedFree(void* userdata, void* p) {
    if (!p) return;
    static_cast<Count*>(userdata)->live -= malloc_usable_size(p) + sizeof(size_t);
    std::free(p);
}

// The tree of an empty page, made once and shared, for a page read when nothing is left of the
// budget.
GumboOutput* EmptyOutput() {
    // Parsed once with default options, so it counts against no document's heap and is never
    // destroyed; the destructor compares against this pointer to leave it alone.
    static GumboOutput* const empty = gumbo_parse("");
    return empty;
}

// Template nodes keep their children and attributes in the element part of the node, so they are
// treated as elements everywhere here.
bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Checks the type before reading the node's union: only the document and elements carry a children
// vector, so text, comments and the like report none.
bool HasChildren(const GumboNode* node) {
    return (IsElement(node) || node->type == GUMBO_NODE_DOCUMENT) &&
           (node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children.length
                                              : node->v.element.children.length) > 0;
}

// Precondition: node is the document, an element or a template; other node types have no children
// vector to return.
const GumboVector& Children(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// Unchecked: index must be below Children(node).length.
const GumboNode* Child(const GumboNode* node, unsigned index) {
    return static_cast<const GumboNode*>(Children(node).data[index]);
}

// The node after `node` in document order that is not inside it, staying inside `top`.
const GumboNode* NextOutside(const GumboNode* node, const GumboNode* top) {
    // Climbs from node toward top until some ancestor has a next sibling. Example: if node is the
    // last child of P and P is followed by Q, the result is Q; if every ancestor up to top is a
    // last child, the result is null, which ends the walk.
    while (node != top) {
        const GumboNode* parent = node->parent;
        const unsigned next = static_cast<unsigned>(node->index_within_parent) + 1;
        if (next < Children(parent).length) return Child(parent, next);
        node = parent;
    }
    return nullptr;
}

enum class Step { kEnter, kSkip, kStop };

// Document order without recursion, so a deep tree costs no stack.
void Walk(const GumboNode* top, const std::function<Step(const GumboNode*)>& visit) {
    // top itself is never passed to visit; only its descendants are.
    if (!HasChildren(top)) return;
    const GumboNode* node = Child(top, 0);
    while (node) {
        const Step step = visit(node);
        if (step == Step::kStop) return;
        // kEnter descends to the first child; kSkip, or kEnter on a node without children, moves
        // past the whole subtree.
        node = step == Step::kEnter && HasChildren(node) ? Child(node, 0) : NextOutside(node, top);
    }
}

// Tags the readers never look into: their text is no page content.
bool HoldsNoContent(const GumboNode* node) {
    // Precondition: node is an element or a template, since the tag is read from the element part.
    const GumboTag tag = node->v.element.tag;
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

constexpr std::string_view kDoctype = "<!doctype";

// Where the next "<!doctype" (any case) begins at or after `from`; npos when there is none.
size_t FindDoctype(std::string_view html, size_t from) {
    // Finds each "<!" and checks the rest case-insensitively, resuming two bytes later when it is
    // not a doctype.
    for (size_t at = html.find("<!", from); at != std::string_view::npos;
         at = html.find("<!", at + 2))
        if (AsciiStartsWithNoCase(html.substr(at), kDoctype)) return at;
    return std::string_view::npos;
}

}  // namespace

std::string WithoutLateDoctypes(std::string_view html) {
    const size_t lead = html.find_first_not_of(" \t\n\r\f");
    const size_t first = FindDoctype(html, 0);
    // No doctype at all: the empty result tells the caller to parse the text it was given.
    if (first == std::string_view::npos) return {};
    // A doctype at the first non-blank byte is the one kept, so the search for late ones resumes
    // after it; otherwise the first doctype is already late. Example: in "  <!DOCTYPE
    // html><p><!doctype x>" lead and first are both 2, and late lands on the second doctype.
    size_t late = first == lead ? FindDoctype(html, first + kDoctype.size()) : first;
    if (late == std::string_view::npos) return {};
    std::string text(html);
    // Only the "!" changes, so positions stay valid and the rewritten doctype no longer matches.
    for (; late != std::string_view::npos; late = FindDoctype(text, late + kDoctype.size()))
        text[late + 1] = '?';  // "<?doctype": a comment, which a browser ignores here as well
    return text;
}

std::string_view HtmlElement::Tag() const {
    // The document node and text nodes give an empty view.
    if (!IsElement(m_node)) return {};
    const GumboElement& e = m_node->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    // An unknown tag has no normalized name, so its name is cut from the original tag text; it is
    // a view into the page and keeps the case it has there.
    GumboStringPiece name = e.original_tag;
    gumbo_tag_from_original_text(&name);
    return {name.data, name.length};
}

std::optional<std::string_view> HtmlElement::Attribute(std::string_view name) const {
    if (!IsElement(m_node)) return std::nullopt;
    const GumboVector& attributes = m_node->v.element.attributes;
    // A linear scan that returns the first attribute whose name equals name byte for byte.
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(attributes.data[i]);
        if (name == a->name) return std::string_view(a->value);
    }
    return std::nullopt;
}

bool HtmlElement::HasClass(std::string_view name) const {
    const std::optional<std::string_view> classes = Attribute("class");
    // An empty name never matches, even against an empty class attribute.
    if (!classes || name.empty()) return false;
    constexpr std::string_view kBlanks = " \t\n\r\f";
    for (size_t at = classes->find_first_not_of(kBlanks); at != std::string_view::npos;) {
        // find_first_of gives npos for the last name, so min clamps end to the size. Example: for
        // class " a  bc " and name "bc", the loop tries "a" (1 to 2) and then "bc" (4 to 6).
        const size_t end = std::min(classes->find_first_of(kBlanks, at), classes->size());
        if (classes->substr(at, end - at) == name) return true;
        at = classes->find_first_not_of(kBlanks, end);
    }
    return false;
}

std::string HtmlElement::Text() const {
    std::string text;
    Walk(m_node, [&](const GumboNode* node) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA)
            text += node->v.text.text;
        // Comments add nothing. Script, style and template contents are skipped only below m_node,
        // so Text of a script element itself still returns its code.
        return IsElement(node) && !HoldsNoContent(node) ? Step::kEnter : Step::kSkip;
    });
    return text;
}

std::string HtmlElement::OwnText() const {
    std::string text;
    // Only direct children are read, so text inside child elements is left out.
    if (!HasChildren(m_node)) return text;
    const GumboVector& children = Children(m_node);
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode* child = Child(m_node, i);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
            child->type == GUMBO_NODE_CDATA)
            text += child->v.text.text;
    }
    return text;
}

void HtmlElement::ForEachDescendant(const std::function<bool(HtmlElement)>& visit) const {
    Walk(m_node, [&](const GumboNode* node) {
        // Non-element nodes are skipped without a call; visit's result decides only whether this
        // element's subtree is entered.
        return IsElement(node) && visit(HtmlElement(node)) ? Step::kEnter : Step::kSkip;
    });
}

std::optional<HtmlElement> HtmlElement::FindDescendant(
    const std::function<bool(HtmlElement)>& match) const {
    std::optional<HtmlElement> found;
    Walk(m_node, [&](const GumboNode* node) {
        if (!IsElement(node)) return Step::kSkip;
        if (match(HtmlElement(node))) found = HtmlElement(node);
        // The first match in preorder stops the walk, so a matching ancestor wins over its own
        // descendants.
        return found ? Step::kStop : Step::kEnter;
    });
    return found;
}

HtmlDocument::HtmlDocument(std::string_view utf8, std::shared_ptr<BodyBudget> budget)
    : m_ownText(WithoutLateDoctypes(utf8)),
      m_heap(std::make_unique<HeapCount>()),
      m_options(kGumboDefaultOptions),
      m_lease(std::move(budget)),
      m_output(nullptr) {
    // The tree points into the parsed text, so when doctypes were rewritten it must be m_ownText,
    // which lives as long as the document.
    if (!m_ownText.empty()) utf8 = m_ownText;
    m_plan = PlanParse(utf8);
    // Take may grant less than was asked; granted is what the lease now holds.
    const size_t granted = m_lease.Take(m_plan.memory);
    if (granted < m_plan.memory) {
        // Less is left of the budget: the part of the page that fits what was granted.
        MarkupBound within;
        within.memory = granted;
        // Example: the full plan needs 10 MB but 4 MB is granted; the new plan covers a prefix
        // whose bound fits 4 MB, say 3 MB, and the remaining 1 MB is given back below.
        m_plan = PlanParse(utf8, within);
        // Not even the smallest parse fits. The lease is released, the plan is reset to an empty
        // one and the shared empty tree is used, with no hooks and no parse.
        if (m_plan.memory > granted) {
            m_lease.Release();
            m_plan = ParsePlan();
            m_output = EmptyOutput();
            return;
        }
        m_lease.GiveBack(granted - m_plan.memory);
    }
    // The hooks are set only for a real parse, and the destructor frees through these same
    // options, so every counted allocation is uncounted.
    m_options.allocator = CountedAllocate<HeapCount>;
    m_options.deallocator = CountedFree<HeapCount>;
    m_options.userdata = m_heap.get();
    // Each recorded parse error keeps a copy of the stack of open elements: unbounded memory.
    m_options.max_errors = 0;
    // Only the planned prefix length is parsed, which may stop short of the end of the text.
    m_output = gumbo_parse_with_options(&m_options, utf8.data(), m_plan.length);
}

HtmlDocument::~HtmlDocument() {
    // The shared empty tree was never allocated through these options and is shared by all
    // documents.
    if (m_output != EmptyOutput()) gumbo_destroy_output(&m_options, m_output);
}

HtmlElement HtmlDocument::Root() const {
    return HtmlElement(m_output->document);
}

std::string HtmlDocument::Title() const {
    const std::optional<HtmlElement> title =
        Root().FindDescendant([](HtmlElement e) { return e.Is("title"); });
    // Takes the first title in document order anywhere in the tree and returns its text as Text
    // gathers it.
    return title ? title->Text() : std::string();
}
