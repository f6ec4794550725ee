// The rules of each insertion mode of the model, in gumbo 0.10's order of cases; where gumbo
// departs from browsers (an end tag of any unknown element closes any other, a foreign end tag's
// name includes its attributes, a "</form>" inside a template that closes nothing), the model
// departs with it.
#include <gumbo.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/markup_attributes.h"
#include "engine/tree_model.h"
#include "engine/tree_model_sets.h"

using namespace parse_cost;
using namespace tree_sets;
using Kind = MarkupToken::Kind;

namespace {

// True only for a start tag carrying exactly this tag; an end tag or text token with the same tag
// value never matches.
bool Start(const MarkupToken& t, GumboTag tag) {
    return t.kind == Kind::kStartTag && t.tag == tag;
}

bool End(const MarkupToken& t, GumboTag tag) {
    return t.kind == Kind::kEndTag && t.tag == tag;
}

bool StartIn(const MarkupToken& t, std::initializer_list<GumboTag> tags) {
    return t.kind == Kind::kStartTag && In(t.tag, tags);
}

bool EndIn(const MarkupToken& t, std::initializer_list<GumboTag> tags) {
    return t.kind == Kind::kEndTag && In(t.tag, tags);
}

// Lowers ASCII letters only, e.g. 'F' (70) becomes 'f' (102); every other byte, including each
// byte of a UTF-8 sequence, passes through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Lengths are compared first, so "Color" against "color " is false before any byte is walked; the
// rest compares byte by byte after ASCII lowering.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The value gumbo gives the attribute `name` of a tag; `failed` when it could not be decided.
std::optional<std::string> AttributeValue(const MarkupToken& t, std::string_view name,
                                          bool& failed) {
    // Forwards to the overload that reports failure through a pointer, so callers can write a
    // local bool and test it after the call.
    return AttributeValue(t, name, &failed);
}

// What gumbo keeps of a start tag's original text as the element's name in foreign content.
std::string_view StartName(std::string_view name) {
    // Keeps what comes before the first '\v' in the tag's text, or the whole text when there is
    // none; for example "svg\vx" keeps "svg".
    const size_t tab = name.find('\v');
    return tab == std::string_view::npos ? name : name.substr(0, tab);
}

}  // namespace

// ---- dispatch ---------------------------------------------------------------------------------

bool TreeModel::ForeignContent(const MarkupToken& t) const {
    // An empty stack and the end of the page always go to the insertion mode. After that, an HTML
    // current node does too, and so does text or a start tag at an integration point. Every other
    // token, including every end tag, goes to the foreign rules.
    if (m_open.empty() || t.kind == Kind::kEof) return false;
    const Element& c = Node(Current());
    if (c.ns == kHtml) return false;
    const bool text = t.kind == Kind::kText;
    const bool start = t.kind == Kind::kStartTag;
    // At a MathML text integration point, text and every start tag except mglyph and malignmark
    // follow the HTML rules.
    if (c.ns == kMath && MathIntegration(c.tag) &&
        (text || (start && t.tag != GUMBO_TAG_MGLYPH && t.tag != GUMBO_TAG_MALIGNMARK)))
        return false;
    // An svg start tag inside annotation-xml also follows the HTML rules, whatever the element's
    // encoding attribute says.
    if (c.ns == kMath && c.tag == GUMBO_TAG_ANNOTATION_XML && start && t.tag == GUMBO_TAG_SVG)
        return false;
    // htmlIntegration is set by InsertForeign only on an annotation-xml whose encoding names HTML;
    // the three SVG tags count only in the SVG namespace.
    const bool htmlIntegration =
        (c.ns == kSvg && (c.tag == GUMBO_TAG_FOREIGNOBJECT || c.tag == GUMBO_TAG_DESC ||
                          c.tag == GUMBO_TAG_TITLE)) ||
        c.htmlIntegration;
    if (htmlIntegration && (start || text)) return false;
    return true;
}

void TreeModel::Dispatch(const MarkupToken& t) {
    // Every token is charged a fixed dispatch cost before it is routed, so foreign and HTML tokens
    // cost the same at this step.
    m_cost.work += 8 * kScanWork;
    if (ForeignContent(t))
        Foreign(t);
    else
        Html(t);
}

void TreeModel::Html(const MarkupToken& t) {
    // The switch covers every Mode. A handler that moves to another mode without consuming the
    // token sets m_reprocess rather than calling the next handler itself.
    switch (m_mode) {
        case Mode::kInitial:
            return Initial(t);
        case Mode::kBeforeHtml:
            return BeforeHtml(t);
        case Mode::kBeforeHead:
            return BeforeHead(t);
        case Mode::kInHead:
            return InHead(t);
        case Mode::kInHeadNoscript:
            return InHeadNoscript(t);
        case Mode::kAfterHead:
            return AfterHead(t);
        case Mode::kInBody:
            return InBody(t);
        case Mode::kText:
            return TextMode(t);
        case Mode::kInTable:
            return InTable(t);
        case Mode::kInTableText:
            return InTableText(t);
        case Mode::kInCaption:
            return InCaption(t);
        case Mode::kInColumnGroup:
            return InColumnGroup(t);
        case Mode::kInTableBody:
            return InTableBody(t);
        case Mode::kInRow:
            return InRow(t);
        case Mode::kInCell:
            return InCell(t);
        case Mode::kInSelect:
            return InSelect(t);
        case Mode::kInSelectInTable:
            return InSelectInTable(t);
        case Mode::kInTemplate:
            return InTemplate(t);
        case Mode::kAfterBody:
            return AfterBody(t);
        case Mode::kInFrameset:
            return InFrameset(t);
        case Mode::kAfterFrameset:
            return AfterFrameset(t);
        case Mode::kAfterAfterBody:
            return AfterAfterBody(t);
        case Mode::kAfterAfterFrameset:
            return AfterAfterFrameset(t);
    }
}

void TreeModel::Foreign(const MarkupToken& t) {
    switch (t.kind) {
        case Kind::kCdata:
            // CDATA text is inserted as text in foreign content, and any non-empty run also clears
            // frameset-ok.
            InsertText(t.text);
            if (!t.text.empty()) m_framesetOk = false;
            return;
        case Kind::kComment:
            return Comment(Current());
        case Kind::kDoctype:
        case Kind::kText:
        case Kind::kEof:
            // Doctype, text and end-of-page tokens change nothing in this method.
            return;
        case Kind::kStartTag:
        case Kind::kEndTag:
            break;
    }
    if (t.kind == Kind::kStartTag) {
        // These HTML start tags break out of foreign content: foreign elements are popped and the
        // tag is handled again by the HTML rules.
        bool breakout =
            In(t.tag, {GUMBO_TAG_B,       GUMBO_TAG_BIG,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,
                       GUMBO_TAG_BR,      GUMBO_TAG_CENTER, GUMBO_TAG_CODE,       GUMBO_TAG_DD,
                       GUMBO_TAG_DIV,     GUMBO_TAG_DL,     GUMBO_TAG_DT,         GUMBO_TAG_EM,
                       GUMBO_TAG_EMBED,   GUMBO_TAG_H1,     GUMBO_TAG_H2,         GUMBO_TAG_H3,
                       GUMBO_TAG_H4,      GUMBO_TAG_H5,     GUMBO_TAG_H6,         GUMBO_TAG_HEAD,
                       GUMBO_TAG_HR,      GUMBO_TAG_I,      GUMBO_TAG_IMG,        GUMBO_TAG_LI,
                       GUMBO_TAG_LISTING, GUMBO_TAG_MENU,   GUMBO_TAG_META,       GUMBO_TAG_NOBR,
                       GUMBO_TAG_OL,      GUMBO_TAG_P,      GUMBO_TAG_PRE,        GUMBO_TAG_RUBY,
                       GUMBO_TAG_S,       GUMBO_TAG_SMALL,  GUMBO_TAG_SPAN,       GUMBO_TAG_STRONG,
                       GUMBO_TAG_STRIKE,  GUMBO_TAG_SUB,    GUMBO_TAG_SUP,        GUMBO_TAG_TABLE,
                       GUMBO_TAG_TT,      GUMBO_TAG_U,      GUMBO_TAG_UL,         GUMBO_TAG_VAR});
        // font breaks out only when it has a color, face or size attribute, in any case; <font
        // size=3> inside svg breaks out, while <font id=x> stays a foreign element.
        if (t.tag == GUMBO_TAG_FONT) {
            for (const MarkupAttribute& a : *t.attributes) {
                // A name that starts with NUL loses it in gumbo; the rest is compared as written.
                std::string_view name = a.name;
                // Only a single leading NUL is dropped, so "\0size" still counts as size.
                if (!name.empty() && name[0] == '\0') name.remove_prefix(1);
                breakout |= EqualNoCase(name, "color") || EqualNoCase(name, "face") ||
                            EqualNoCase(name, "size");
            }
        }
        if (breakout) {
            // The current node is foreign here, so at least one element is always popped. Popping
            // continues until the current node is HTML or an integration point. If the stack
            // empties first, the step is marked as one the model does not follow.
            do {
                Pop();
                if (m_open.empty()) return void(m_unknown = true);
                const Element& c = Node(Current());
                const bool integration =
                    (c.ns == kMath && MathIntegration(c.tag)) ||
                    (c.ns == kSvg && (c.tag == GUMBO_TAG_FOREIGNOBJECT || c.tag == GUMBO_TAG_DESC ||
                                      c.tag == GUMBO_TAG_TITLE)) ||
                    c.htmlIntegration;
                if (integration || c.ns == kHtml) break;
            } while (!m_unknown);
            // The start tag is not consumed; it is run again, and ForeignContent now sends it to
            // the HTML rules.
            m_reprocess = true;
            return;
        }
        // Otherwise the element takes the current node's namespace, and a self-closing tag is
        // popped at once, so it never becomes the current node.
        InsertForeign(t, Node(Current()).ns);
        if (t.selfClosing) Pop();
        return;
    }
    // An end tag closes the foreign element of its name (compared as written, attributes and
    // all), else goes to the insertion mode.
    const std::string_view written =
        t.attributeText.empty()
            ? t.name
            : std::string_view(t.name.data(), t.name.size() + t.attributeText.size());
    // The walk runs from the top down to index 1; the root at index 0 is never tested, and each
    // step is charged one scan.
    for (size_t i = m_open.size(); i-- > 1;) {
        m_cost.work += kScanWork;
        const Open& e = m_open[i];
        // The top entry is always tested, and it is foreign here. Below it, the first HTML element
        // ends the walk, and the tag falls through to the insertion mode.
        if (i + 1 < m_open.size() && e.ns == kHtml) break;
        // A match pops every element above it and the element itself.
        if (EqualNoCase(Node(e.id).name, written)) return PopThrough(e.id);
    }
    // No foreign element matched, so the current insertion mode handles the tag, with that mode's
    // own scope rules.
    Html(t);
}

uint32_t TreeModel::InsertForeign(const MarkupToken& t, uint8_t ns) {
    // Inserting an element ends any run of text, so the count of decoded bytes waiting in the text
    // buffer starts again from zero.
    m_pendingText = 0;
    const uint32_t id = MakeFromTag(t, ns);
    Element& e = m_elements[id];
    e.name = StartName(t.name);
    // Attribute names adjusted for SVG, MathML and xlink are copied anew; each adjustment looks
    // every name up.
    const uint64_t attributes = e.attributes;
    // Each attribute is charged 48 bytes for its adjusted copy. Work is 80 scans per attribute and
    // per decoded byte: 2 attributes whose text bounds at 20 decoded bytes cost 80 × 22 = 1760
    // scan units.
    m_cost.memory += attributes * 48;
    m_cost.work += 80 * (attributes + DecodedBound(t.attributeText)) * kScanWork;
    // An annotation-xml with encoding text/html or application/xhtml+xml, in any case, becomes an
    // HTML integration point. A value that cannot be decided marks the step unknown but still
    // leaves the flag as computed.
    if (ns == kMath && t.tag == GUMBO_TAG_ANNOTATION_XML) {
        bool failed = false;
        const std::optional<std::string> encoding = AttributeValue(t, "encoding", failed);
        if (failed) m_unknown = true;
        m_elements[id].htmlIntegration =
            encoding && (EqualNoCase(*encoding, "text/html") ||
                         EqualNoCase(*encoding, "application/xhtml+xml"));
    }
    // kNone asks Place for no override, so the element goes where the usual insertion rules put it
    // before it becomes the current node.
    Place(id, kNone);
    Push(id);
    return id;
}

// ---- the modes before the body --------------------------------------------------------------

void TreeModel::Initial(const MarkupToken& t) {
    // Comments before anything else go straight to the document. A doctype alone decides quirks
    // mode.
    if (t.kind == Kind::kComment) return Comment(kDocument);
    if (t.kind == Kind::kDoctype) {
        m_quirks = DoctypeQuirks(t.text);
        m_mode = Mode::kBeforeHtml;
        return;
    }
    // Any other token means there is no doctype, so the page is in quirks mode and the token is
    // run again before html.
    m_quirks = true;
    m_mode = Mode::kBeforeHtml;
    m_reprocess = true;
}

void TreeModel::BeforeHtml(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(kDocument);
    if (Start(t, GUMBO_TAG_HTML)) {
        Insert(t);
        m_mode = Mode::kBeforeHead;
        return;
    }
    // Only end tags for head, body, html and br imply the html element; any other end tag here is
    // dropped.
    if (t.kind == Kind::kEndTag &&
        !In(t.tag, {GUMBO_TAG_HEAD, GUMBO_TAG_BODY, GUMBO_TAG_HTML, GUMBO_TAG_BR}))
        return;
    // An implied html root is created for anything else, and the token is then handled again.
    InsertImplied(GUMBO_TAG_HTML);
    m_mode = Mode::kBeforeHead;
    m_reprocess = true;
}

void TreeModel::BeforeHead(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HEAD)) {
        // The head element is kept in m_head so that AfterHead can reopen it for late head-only
        // tags.
        m_head = Insert(t);
        m_mode = Mode::kInHead;
        return;
    }
    if (t.kind == Kind::kEndTag &&
        !In(t.tag, {GUMBO_TAG_HEAD, GUMBO_TAG_BODY, GUMBO_TAG_HTML, GUMBO_TAG_BR}))
        return;
    m_head = InsertImplied(GUMBO_TAG_HEAD);
    m_mode = Mode::kInHead;
    m_reprocess = true;
}

void TreeModel::InHead(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    // These void elements are inserted and popped at once, so they never stay open.
    if (StartIn(t, {GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_MENUITEM,
                    GUMBO_TAG_LINK, GUMBO_TAG_META})) {
        Insert(t);
        Pop();
        return;
    }
    // RunText inserts the element and has the tokenizer read its content in the given state,
    // RCDATA for title.
    if (Start(t, GUMBO_TAG_TITLE)) return RunText(t, LexState::kRcdata);
    if (StartIn(t, {GUMBO_TAG_NOFRAMES, GUMBO_TAG_STYLE})) return RunText(t, LexState::kRawtext);
    if (Start(t, GUMBO_TAG_NOSCRIPT)) {
        Insert(t);
        m_mode = Mode::kInHeadNoscript;
        return;
    }
    if (Start(t, GUMBO_TAG_SCRIPT)) return RunText(t, LexState::kScript);
    if (End(t, GUMBO_TAG_HEAD)) {
        Pop();
        m_mode = Mode::kAfterHead;
        return;
    }
    // These end tags close head as an implied </head> would, then are handled again after head.
    if (EndIn(t, {GUMBO_TAG_BODY, GUMBO_TAG_HTML, GUMBO_TAG_BR})) {
        Pop();
        m_mode = Mode::kAfterHead;
        m_reprocess = true;
        return;
    }
    // The marker keeps formatting elements from outside the template from being reconstructed
    // inside it, and a template mode is pushed for InTemplate.
    if (Start(t, GUMBO_TAG_TEMPLATE)) {
        Insert(t);
        PushMarker();
        m_framesetOk = false;
        m_mode = Mode::kInTemplate;
        m_templateModes.push_back(Mode::kInTemplate);
        return;
    }
    if (End(t, GUMBO_TAG_TEMPLATE)) {
        // A stray </template> is dropped. Otherwise everything down to the template is closed, its
        // marker is cleared, and its template mode goes before the mode is reset from the stack.
        if (!HasOpen(GUMBO_TAG_TEMPLATE)) return;
        ImpliedEndTagsThoroughly();
        PopUntil(GUMBO_TAG_TEMPLATE);
        ClearToMarker();
        if (!m_templateModes.empty()) m_templateModes.pop_back();
        ResetMode();
        return;
    }
    // A second head start tag and any other end tag are dropped. Anything else closes head
    // implicitly and is run again after head.
    if (Start(t, GUMBO_TAG_HEAD) || t.kind == Kind::kEndTag) return;
    Pop();
    m_mode = Mode::kAfterHead;
    m_reprocess = true;
}

void TreeModel::InHeadNoscript(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (End(t, GUMBO_TAG_NOSCRIPT)) {
        Pop();
        m_mode = Mode::kInHead;
        return;
    }
    if (t.kind == Kind::kComment ||
        StartIn(t, {GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK, GUMBO_TAG_META,
                    GUMBO_TAG_NOFRAMES, GUMBO_TAG_STYLE}))
        return InHead(t);
    // Every end tag except br is dropped here; br, like other tokens, closes the noscript and is
    // run again in head.
    if (StartIn(t, {GUMBO_TAG_HEAD, GUMBO_TAG_NOSCRIPT}) ||
        (t.kind == Kind::kEndTag && t.tag != GUMBO_TAG_BR))
        return;
    Pop();
    m_mode = Mode::kInHead;
    m_reprocess = true;
}

// After head, a body or frameset start tag is inserted directly; other content falls through to an
// implied body.
void TreeModel::AfterHead(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (Start(t, GUMBO_TAG_BODY)) {
        Insert(t);
        // An explicit body start tag clears frameset-ok at once, so a later frameset cannot
        // replace the body.
        m_framesetOk = false;
        m_mode = Mode::kInBody;
        return;
    }
    if (Start(t, GUMBO_TAG_FRAMESET)) {
        Insert(t);
        m_mode = Mode::kInFrameset;
        return;
    }
    if (StartIn(t, {GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK,
                    GUMBO_TAG_META, GUMBO_TAG_NOFRAMES, GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,
                    GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE})) {
        // Head-only tags after head are put back into the head by pushing m_head and applying the
        // head rules. m_head is then removed from wherever it sits on the stack. Without a
        // recorded head, the step is marked unknown.
        if (m_head == kNone) return void(m_unknown = true);
        Push(m_head);
        InHead(t);
        RemoveOpen(m_head);
        return;
    }
    if (End(t, GUMBO_TAG_TEMPLATE)) return InHead(t);
    // A second head start tag and end tags other than body, html and br are dropped.
    if (Start(t, GUMBO_TAG_HEAD) ||
        (t.kind == Kind::kEndTag && !In(t.tag, {GUMBO_TAG_BODY, GUMBO_TAG_HTML, GUMBO_TAG_BR})))
        return;
    // Any other token implies body and is then run again in body.
    InsertImplied(GUMBO_TAG_BODY);
    m_mode = Mode::kInBody;
    m_reprocess = true;
}

// Every token that reaches this rule ends the raw-text element: it is popped and the mode saved by
// RunText is restored. Only the end of the page is run again in the restored mode.
void TreeModel::TextMode(const MarkupToken& t) {
    if (t.kind == Kind::kEof) m_reprocess = true;
    Pop();
    m_mode = m_originalMode;
}

// ---- the body -------------------------------------------------------------------------------

void TreeModel::InBody(const MarkupToken& t) {
    // Text is not followed here. At the end of the page, the template rules run only when a
    // template mode is stacked; without one, nothing more happens.
    switch (t.kind) {
        case Kind::kComment:
            return Comment(Current());
        case Kind::kDoctype:
        case Kind::kText:
        case Kind::kCdata:
            return;
        case Kind::kEof:
            if (!m_templateModes.empty()) InTemplate(t);
            return;
        case Kind::kStartTag:
            return InBodyStart(t);
        case Kind::kEndTag:
            return InBodyEnd(t);
    }
}

void TreeModel::InBodyStart(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    if (tag == GUMBO_TAG_HTML) {
        // Inside a template, an html start tag is dropped. Otherwise its attributes are merged
        // into the root, charged 16 bytes each and (n+1)(n+8) scans: 3 attributes cost 4 × 11 = 44
        // scan units.
        if (HasOpen(GUMBO_TAG_TEMPLATE)) return;
        // Its attributes join the root's.
        m_cost.memory += 16 * t.attributes->size();
        m_cost.work += (t.attributes->size() + 1) * (t.attributes->size() + 8) * kScanWork;
        return;
    }
    if (In(tag, {GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_MENUITEM,
                 GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_NOFRAMES, GUMBO_TAG_SCRIPT,
                 GUMBO_TAG_STYLE, GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE}))
        return InHead(t);
    if (tag == GUMBO_TAG_BODY) {
        // The attributes merge only when the second entry of the stack is body and no template is
        // open. The work charge grows with the square of the attribute count, as for html.
        if (m_open.size() < 2 || !IsHtml(m_open[1], GUMBO_TAG_BODY) || HasOpen(GUMBO_TAG_TEMPLATE))
            return;
        m_framesetOk = false;
        m_cost.memory += 16 * t.attributes->size();
        m_cost.work += (t.attributes->size() + 1) * (t.attributes->size() + 8) * kScanWork;
        return;
    }
    if (tag == GUMBO_TAG_FRAMESET) {
        // A frameset replaces the body only while frameset-ok holds. Everything above the root is
        // popped first.
        if (m_open.size() < 2 || !IsHtml(m_open[1], GUMBO_TAG_BODY) || !m_framesetOk) return;
        while (m_open.size() > 1) Pop();
        ClearToMarker();
        Insert(t);
        m_mode = Mode::kInFrameset;
        return;
    }
    if (In(tag, {GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
                 GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
                 GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                 GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MENU,
                 GUMBO_TAG_MAIN,    GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
                 GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL})) {
        // Each of these block elements first closes an open p in button scope, then opens.
        CloseP();
        Insert(t);
        return;
    }
    const std::initializer_list<GumboTag> headings = {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3,
                                                      GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6};
    if (In(tag, headings)) {
        CloseP();
        // A heading directly inside another heading closes it, so <h1><h2> gives two sibling
        // headings.
        if (Node(Current()).ns == kHtml && In(Node(Current()).tag, headings)) Pop();
        Insert(t);
        return;
    }
    if (tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING) {
        CloseP();
        Insert(t);
        // The flag makes the next leading newline of the content be skipped.
        m_ignoreLinefeed = true;
        m_framesetOk = false;
        return;
    }
    if (tag == GUMBO_TAG_FORM) {
        // Outside templates, a second form is dropped while the form pointer is set; inside a
        // template, forms nest and never set the pointer.
        if (m_form != kNone && !HasOpen(GUMBO_TAG_TEMPLATE)) return;
        CloseP();
        const uint32_t form = Insert(t);
        if (!HasOpen(GUMBO_TAG_TEMPLATE)) m_form = form;
        return;
    }
    if (tag == GUMBO_TAG_LI || tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) {
        // An open li, or dd and dt, is closed before the new item opens; the argument says which
        // family to look for.
        CloseListItem(tag == GUMBO_TAG_LI);
        CloseP();
        Insert(t);
        return;
    }
    if (tag == GUMBO_TAG_PLAINTEXT) {
        CloseP();
        Insert(t);
        // After plaintext, the tokenizer reads the rest of the page as text; without an attached
        // tokenizer, the state is left as it is.
        if (m_tokenizer) m_tokenizer->SetState(LexState::kPlaintext);
        return;
    }
    if (tag == GUMBO_TAG_BUTTON) {
        // A button inside an open button closes the outer one and is then run again, so buttons
        // never nest.
        if (InScope(GUMBO_TAG_BUTTON, kDefaultScope)) {
            CloseTags(kHtml, GUMBO_TAG_BUTTON);
            m_reprocess = true;
            return;
        }
        Reconstruct();
        Insert(t);
        m_framesetOk = false;
        return;
    }
    if (tag == GUMBO_TAG_A) {
        // The walk goes back from the end of the list to the last marker and returns the index of
        // an HTML a, or -1; each step is charged one scan.
        const auto lastAnchor = [&]() -> int {
            for (size_t i = m_active.size(); i-- > 0;) {
                m_cost.work += kScanWork;
                if (m_active[i] == kMarker) return -1;
                if (IsHtml(m_active[i], GUMBO_TAG_A)) return static_cast<int>(i);
            }
            return -1;
        };
        // An a already in the list runs the adoption agency for a. If that leaves it in the list,
        // it is taken out of the list and the stack, so <a><a> gives two sibling anchors.
        if (lastAnchor() >= 0) {
            Adopt(GUMBO_TAG_A);
            if (const int at = lastAnchor(); at >= 0) {
                const uint32_t id = m_active[static_cast<size_t>(at)];
                m_active.erase(m_active.begin() + at);
                RemoveOpen(id);
            }
        }
        Reconstruct();
        PushFormatting(Insert(t));
        return;
    }
    if (In(tag, {GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM, GUMBO_TAG_FONT,
                 GUMBO_TAG_I, GUMBO_TAG_S, GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG,
                 GUMBO_TAG_TT, GUMBO_TAG_U})) {
        // Formatting elements first rebuild closed formatting elements, then enter the list, where
        // PushFormatting applies the limit on equal entries.
        Reconstruct();
        PushFormatting(Insert(t));
        return;
    }
    if (tag == GUMBO_TAG_NOBR) {
        Reconstruct();
        // A nobr already in scope is closed by the adoption agency, which may clone elements, and
        // the list is rebuilt once more before the new nobr.
        if (InScope(GUMBO_TAG_NOBR, kDefaultScope)) {
            Adopt(GUMBO_TAG_NOBR);
            Reconstruct();
        }
        PushFormatting(Insert(t));
        return;
    }
    if (In(tag, {GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT})) {
        Reconstruct();
        Insert(t);
        // The marker stops reconstruction and the adoption agency from reaching formatting
        // elements opened before the object.
        PushMarker();
        m_framesetOk = false;
        return;
    }
    if (tag == GUMBO_TAG_TABLE) {
        // In quirks mode, a table does not close an open p, so the table nests inside it.
        if (!m_quirks) CloseP();
        Insert(t);
        m_framesetOk = false;
        m_mode = Mode::kInTable;
        return;
    }
    if (In(tag, {GUMBO_TAG_AREA, GUMBO_TAG_BR, GUMBO_TAG_EMBED, GUMBO_TAG_IMG, GUMBO_TAG_IMAGE,
                 GUMBO_TAG_KEYGEN, GUMBO_TAG_WBR, GUMBO_TAG_INPUT})) {
        Reconstruct();
        Insert(t);
        Pop();
        // input keeps frameset-ok only when its type is hidden, in any case. A type that cannot be
        // decided marks the step unknown.
        if (tag == GUMBO_TAG_INPUT) {
            bool failed = false;
            const std::optional<std::string> type = AttributeValue(t, "type", failed);
            if (failed) m_unknown = true;
            if (!type || !EqualNoCase(*type, "hidden")) m_framesetOk = false;
        } else {
            m_framesetOk = false;
        }
        return;
    }
    if (In(tag, {GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK})) {
        Insert(t);
        Pop();
        return;
    }
    if (tag == GUMBO_TAG_HR) {
        CloseP();
        Insert(t);
        Pop();
        m_framesetOk = false;
        return;
    }
    // isindex is expanded into form, hr, label with a prompt, input and a second hr. Each piece is
    // opened and closed in turn, with the form closed last.
    if (tag == GUMBO_TAG_ISINDEX) {
        if (m_form != kNone && !HasOpen(GUMBO_TAG_TEMPLATE)) return;
        CloseP();
        m_framesetOk = false;
        const uint32_t form = InsertImplied(GUMBO_TAG_FORM);
        if (!HasOpen(GUMBO_TAG_TEMPLATE)) m_form = form;
        InsertImplied(GUMBO_TAG_HR);
        Pop();
        InsertImplied(GUMBO_TAG_LABEL);
        // The fixed prompt is inserted as text, so it is charged like any other text run inside
        // the label.
        InsertText("This is a searchable index. Enter search keywords: ");
        InsertImplied(GUMBO_TAG_INPUT);
        // Its name="isindex", and the prompt copied out of its attribute.
        m_cost.memory += kAttribute + 16 + DecodedBound(t.attributeText);
        // The first pop closes the input and the second closes the label; after the second hr, the
        // final pop closes the form.
        Pop();
        Pop();
        InsertImplied(GUMBO_TAG_HR);
        Pop();
        Pop();
        if (!HasOpen(GUMBO_TAG_TEMPLATE)) m_form = kNone;
        return;
    }
    if (tag == GUMBO_TAG_TEXTAREA) {
        // textarea does not close p; its content is read as RCDATA, and a first newline is
        // skipped.
        RunText(t, LexState::kRcdata);
        m_ignoreLinefeed = true;
        m_framesetOk = false;
        return;
    }
    if (tag == GUMBO_TAG_XMP) {
        // xmp closes p and rebuilds formatting elements before its raw text opens.
        CloseP();
        Reconstruct();
        m_framesetOk = false;
        return RunText(t, LexState::kRawtext);
    }
    if (tag == GUMBO_TAG_IFRAME) {
        m_framesetOk = false;
        return RunText(t, LexState::kRawtext);
    }
    if (tag == GUMBO_TAG_NOEMBED) return RunText(t, LexState::kRawtext);
    if (tag == GUMBO_TAG_SELECT) {
        Reconstruct();
        Insert(t);
        m_framesetOk = false;
        // A select opened from a table mode uses the table-aware select rules, so table tags can
        // close it.
        const bool table = m_mode == Mode::kInTable || m_mode == Mode::kInCaption ||
                           m_mode == Mode::kInTableBody || m_mode == Mode::kInRow ||
                           m_mode == Mode::kInCell;
        m_mode = table ? Mode::kInSelectInTable : Mode::kInSelect;
        return;
    }
    if (tag == GUMBO_TAG_OPTION || tag == GUMBO_TAG_OPTGROUP) {
        // An option or optgroup closes an open option that is the current node.
        if (CurrentIs(GUMBO_TAG_OPTION)) Pop();
        Reconstruct();
        Insert(t);
        return;
    }
    if (In(tag, {GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC})) {
        // rt and rp close implied elements except rtc. rb and rtc pass GUMBO_TAG_LAST, which no
        // element carries, so every implied end tag is generated.
        const GumboTag except =
            tag == GUMBO_TAG_RT || tag == GUMBO_TAG_RP ? GUMBO_TAG_RTC : GUMBO_TAG_LAST;
        if (InScope(GUMBO_TAG_RUBY, kDefaultScope)) ImpliedEndTags(except);
        Insert(t);
        return;
    }
    if (tag == GUMBO_TAG_MATH || tag == GUMBO_TAG_SVG) {
        Reconstruct();
        // math and svg open the foreign namespace; the element is pushed and becomes the current
        // node unless self-closing.
        InsertForeign(t, tag == GUMBO_TAG_MATH ? kMath : kSvg);
        if (t.selfClosing) Pop();
        return;
    }
    // Table parts, frame and head have no place in body and are dropped.
    if (In(tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_FRAME,
                 GUMBO_TAG_HEAD, GUMBO_TAG_TBODY, GUMBO_TAG_TD, GUMBO_TAG_TFOOT, GUMBO_TAG_TH,
                 GUMBO_TAG_THEAD, GUMBO_TAG_TR}))
        return;
    // Any other start tag, including unknown ones, is an ordinary element placed after
    // reconstruction.
    Reconstruct();
    Insert(t);
}

void TreeModel::InBodyEnd(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    if (tag == GUMBO_TAG_TEMPLATE) return InHead(t);
    // </body> and </html> with body in scope switch to after body, charging a walk over the whole
    // stack but popping nothing. </html> is then run again there.
    if (tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_HTML) {
        if (!InScope(GUMBO_TAG_BODY, kDefaultScope)) return;
        m_cost.work += m_open.size() * kScanWork;
        m_mode = Mode::kAfterBody;
        if (tag == GUMBO_TAG_HTML) m_reprocess = true;
        return;
    }
    if (In(tag, {GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,    GUMBO_TAG_BLOCKQUOTE,
                 GUMBO_TAG_BUTTON,  GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,
                 GUMBO_TAG_DIV,     GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION,
                 GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,
                 GUMBO_TAG_LISTING, GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,     GUMBO_TAG_NAV,
                 GUMBO_TAG_OL,      GUMBO_TAG_PRE,     GUMBO_TAG_SECTION,  GUMBO_TAG_SUMMARY,
                 GUMBO_TAG_UL})) {
        // A block end tag with no matching element in scope is dropped; otherwise it closes
        // through the element, implied end tags first.
        if (!InScope(tag, kDefaultScope)) return;
        CloseTags(kHtml, tag);
        return;
    }
    if (tag == GUMBO_TAG_FORM) {
        // Inside a template, </form> closes the form only if it is the current node once implied
        // end tags are done. Otherwise it closes nothing.
        if (HasOpen(GUMBO_TAG_TEMPLATE)) {
            if (!InScope(GUMBO_TAG_FORM, kDefaultScope)) return;
            ImpliedEndTags(GUMBO_TAG_LAST);
            if (!CurrentIs(GUMBO_TAG_FORM)) return;
            PopUntil(GUMBO_TAG_FORM);
            return;
        }
        // Outside templates, the form pointer is cleared even when the tag then does nothing. The
        // form is removed from wherever it sits, not popped through.
        const uint32_t form = m_form;
        m_form = kNone;
        if (form == kNone || !NodeInScope(form)) return;
        ImpliedEndTags(GUMBO_TAG_LAST);
        RemoveOpen(form);
        return;
    }
    if (tag == GUMBO_TAG_P) {
        // A </p> with no p in button scope inserts an empty p and is run again, so it then closes
        // that p.
        if (!InScope(GUMBO_TAG_P, kButtonScope)) {
            InsertImplied(GUMBO_TAG_P);
            m_reprocess = true;
            return;
        }
        CloseTags(kHtml, GUMBO_TAG_P);
        return;
    }
    if (tag == GUMBO_TAG_LI) {
        if (!InScope(GUMBO_TAG_LI, kListScope)) return;
        CloseTags(kHtml, GUMBO_TAG_LI);
        return;
    }
    if (tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) {
        if (!InScope(tag, kDefaultScope)) return;
        CloseTags(kHtml, tag);
        return;
    }
    const std::initializer_list<GumboTag> headings = {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3,
                                                      GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6};
    // Any heading end tag closes the nearest open heading of any level, so </h2> closes an open
    // h1. Each step of the scope walk is charged six scans.
    if (In(tag, headings)) {
        bool open = false;
        for (size_t i = m_open.size(); i-- > 0 && !open;) {
            m_cost.work += 6 * kScanWork;
            const Open& e = m_open[i];
            if (e.ns == kHtml && In(e.tag, headings))
                open = true;
            else if (ScopeBoundary(kDefaultScope, e.ns, e.tag))
                break;
        }
        if (!open) return;
        ImpliedEndTags(GUMBO_TAG_LAST);
        // Popping stops after the first heading leaves the stack, or when the stack is empty.
        while (!m_unknown) {
            const uint32_t id = Pop();
            if (id == kNone || (Node(id).ns == kHtml && In(Node(id).tag, headings))) break;
        }
        return;
    }
    if (Has(kFormatting, tag)) {
        // Any formatting end tag runs the adoption agency, the step that can clone up to four
        // elements per round.
        Adopt(tag);
        return;
    }
    if (In(tag, {GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT})) {
        // These close only within table scope, and also clear the formatting list back to the
        // marker they pushed.
        if (!InScope(tag, kTableScope)) return;
        CloseTags(kHtml, tag);
        ClearToMarker();
        return;
    }
    if (tag == GUMBO_TAG_BR) {
        // </br> acts as a br start tag: an implied br is inserted after reconstruction and popped
        // at once.
        Reconstruct();
        InsertImplied(GUMBO_TAG_BR);
        Pop();
        return;
    }
    InBodyOtherEnd(tag);
}

// Any other end tag closes the nearest open element of its tag, unless a special element comes
// first; gumbo takes every unknown tag for the same one.
void TreeModel::InBodyOtherEnd(GumboTag tag) {
    // The walk goes from the current node down. The first HTML element with the tag closes, after
    // implied end tags that exempt that tag. A special element met first means the tag is dropped.
    // Every unknown tag shares one value, so </foo> closes an open <bar>.
    for (size_t i = m_open.size(); i-- > 0;) {
        m_cost.work += kScanWork;
        const uint32_t id = m_open[i];
        const Element& e = Node(id);
        if (e.ns == kHtml && e.tag == tag) {
            ImpliedEndTags(tag);
            PopThrough(id);
            return;
        }
        if (Special(e.ns, e.tag)) return;
    }
}

// ---- tables ---------------------------------------------------------------------------------

void TreeModel::InTable(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    // caption clears the stack back to a table context, then pushes a marker so its formatting
    // elements stay inside it.
    if (start && tag == GUMBO_TAG_CAPTION) {
        ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
        PushMarker();
        Insert(t);
        m_mode = Mode::kInCaption;
        return;
    }
    if (start && tag == GUMBO_TAG_COLGROUP) {
        ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
        Insert(t);
        m_mode = Mode::kInColumnGroup;
        return;
    }
    if (start && tag == GUMBO_TAG_COL) {
        ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
        // A bare col implies a colgroup and is then run again in column-group mode.
        InsertImplied(GUMBO_TAG_COLGROUP);
        m_reprocess = true;
        m_mode = Mode::kInColumnGroup;
        return;
    }
    if (start && In(tag, {GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD, GUMBO_TAG_TD,
                          GUMBO_TAG_TH, GUMBO_TAG_TR})) {
        ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
        m_mode = Mode::kInTableBody;
        // A cell or row without a section implies tbody and is run again in table-body mode;
        // tbody, thead and tfoot are inserted as written.
        if (In(tag, {GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_TR})) {
            InsertImplied(GUMBO_TAG_TBODY);
            m_reprocess = true;
        } else {
            Insert(t);
        }
        return;
    }
    if (start && tag == GUMBO_TAG_TABLE) {
        // A nested table start closes the open table and is run again only if a table was actually
        // closed.
        if (CloseTable()) m_reprocess = true;
        return;
    }
    if (end && tag == GUMBO_TAG_TABLE) {
        CloseTable();
        return;
    }
    if (end && In(tag, {GUMBO_TAG_BODY, GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP,
                        GUMBO_TAG_HTML, GUMBO_TAG_TBODY, GUMBO_TAG_TD, GUMBO_TAG_TFOOT,
                        GUMBO_TAG_TH, GUMBO_TAG_THEAD, GUMBO_TAG_TR}))
        return;
    // Scripts, styles and templates follow the head rules even inside a table.
    if ((start && In(tag, {GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_TEMPLATE})) ||
        (end && tag == GUMBO_TAG_TEMPLATE))
        return InHead(t);
    // Only a hidden input is placed in the table directly. Any other input falls through to foster
    // parenting below, and an undecidable type stops the model.
    if (start && tag == GUMBO_TAG_INPUT) {
        bool failed = false;
        const std::optional<std::string> type = AttributeValue(t, "type", failed);
        if (failed) return void(m_unknown = true);
        if (type && EqualNoCase(*type, "hidden")) {
            Insert(t);
            Pop();
            return;
        }
    }
    if (start && tag == GUMBO_TAG_FORM) {
        // A form in a table is an empty element: it is inserted, recorded in the form pointer and
        // popped. It is dropped if a form pointer exists or a template is open.
        if (m_form != kNone || HasOpen(GUMBO_TAG_TEMPLATE)) return;
        m_form = Insert(t);
        Pop();
        return;
    }
    if (t.kind == Kind::kEof) return InBody(t);
    // Everything else is handled by the body rules with foster parenting on, so elements inserted
    // meanwhile go before the table; the flag is cleared once they return.
    m_foster = true;
    InBody(t);
    m_foster = false;
}

// The end of a run of text in a table: text with more than white space goes before the table.
void TreeModel::InTableText(const MarkupToken& t) {
    // Only pending text with more than white space is fostered, and only its reconstruction of
    // formatting elements is charged here.
    if (m_tableTextDirty) {
        m_foster = true;
        Reconstruct();
        m_foster = false;
    }
    m_tableTextDirty = false;
    // The token that ended the run is run again in the saved mode.
    m_mode = m_originalMode;
    m_reprocess = true;
    (void)t;
}

// Caption rules: an ending </caption> runs implied end tags, while the table tags that close the
// caption implicitly pop straight to it.
void TreeModel::InCaption(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    if (end && tag == GUMBO_TAG_CAPTION) {
        if (!InScope(GUMBO_TAG_CAPTION, kTableScope)) return;
        ImpliedEndTags(GUMBO_TAG_LAST);
        PopUntil(GUMBO_TAG_CAPTION);
        ClearToMarker();
        m_mode = Mode::kInTable;
        return;
    }
    if ((start &&
         In(tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                  GUMBO_TAG_TD, GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_THEAD, GUMBO_TAG_TR})) ||
        (end && tag == GUMBO_TAG_TABLE)) {
        if (!InScope(GUMBO_TAG_CAPTION, kTableScope)) return;
        // Here the caption is popped without implied end tags first; the marker is cleared and the
        // token is run again in table mode.
        PopUntil(GUMBO_TAG_CAPTION);
        ClearToMarker();
        m_mode = Mode::kInTable;
        m_reprocess = true;
        return;
    }
    if (end &&
        In(tag, {GUMBO_TAG_BODY, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_HTML, GUMBO_TAG_TBODY,
                 GUMBO_TAG_TD, GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_THEAD, GUMBO_TAG_TR}))
        return;
    InBody(t);
}

// Column-group rules: only col, comments and templates stay; anything else closes the colgroup and
// is run again in the table.
void TreeModel::InColumnGroup(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (Start(t, GUMBO_TAG_COL)) {
        Insert(t);
        Pop();
        return;
    }
    if (End(t, GUMBO_TAG_COLGROUP)) {
        // </colgroup> closes only a colgroup that is the current node; a template at the top, for
        // example, leaves it open.
        if (!CurrentIs(GUMBO_TAG_COLGROUP)) return;
        Pop();
        m_mode = Mode::kInTable;
        return;
    }
    if (End(t, GUMBO_TAG_COL)) return;
    if (Start(t, GUMBO_TAG_TEMPLATE) || End(t, GUMBO_TAG_TEMPLATE)) return InHead(t);
    if (t.kind == Kind::kEof) return InBody(t);
    // When the current node is not a colgroup, the token is dropped instead of run again.
    if (!CurrentIs(GUMBO_TAG_COLGROUP)) return;
    Pop();
    m_mode = Mode::kInTable;
    m_reprocess = true;
}

void TreeModel::InTableBody(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    // The clear step pops back to the nearest section, html or template, so rows land in the
    // section.
    const auto clear = [&] {
        ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD,
                        GUMBO_TAG_TEMPLATE});
    };
    if (start && tag == GUMBO_TAG_TR) {
        clear();
        Insert(t);
        m_mode = Mode::kInRow;
        return;
    }
    // A cell outside a row implies a tr and is run again in row mode.
    if (start && (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)) {
        clear();
        InsertImplied(GUMBO_TAG_TR);
        m_reprocess = true;
        m_mode = Mode::kInRow;
        return;
    }
    if (end && In(tag, {GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD})) {
        if (!InScope(tag, kTableScope)) return;
        clear();
        Pop();
        m_mode = Mode::kInTable;
        return;
    }
    if ((start && In(tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                           GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD})) ||
        (end && tag == GUMBO_TAG_TABLE)) {
        // These close the current section only if one of tbody, thead or tfoot is in table scope,
        // then are run again in the table.
        if (!(InScope(GUMBO_TAG_TBODY, kTableScope) || InScope(GUMBO_TAG_THEAD, kTableScope) ||
              InScope(GUMBO_TAG_TFOOT, kTableScope)))
            return;
        clear();
        Pop();
        m_mode = Mode::kInTable;
        m_reprocess = true;
        return;
    }
    if (end && In(tag, {GUMBO_TAG_BODY, GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_TR,
                        GUMBO_TAG_COLGROUP, GUMBO_TAG_HTML, GUMBO_TAG_TD, GUMBO_TAG_TH}))
        return;
    // Anything else follows the table rules, including foster parenting.
    InTable(t);
}

void TreeModel::InRow(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    const auto clear = [&] { ClearToContext({GUMBO_TAG_HTML, GUMBO_TAG_TR, GUMBO_TAG_TEMPLATE}); };
    // A cell opens with a marker, so formatting elements inside it never leak out of the cell.
    if (start && (tag == GUMBO_TAG_TH || tag == GUMBO_TAG_TD)) {
        clear();
        Insert(t);
        m_mode = Mode::kInCell;
        PushMarker();
        return;
    }
    if (end && tag == GUMBO_TAG_TR) {
        if (!InScope(GUMBO_TAG_TR, kTableScope)) return;
        clear();
        Pop();
        m_mode = Mode::kInTableBody;
        return;
    }
    if ((start && In(tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                           GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD, GUMBO_TAG_TR})) ||
        (end && tag == GUMBO_TAG_TABLE)) {
        if (!InScope(GUMBO_TAG_TR, kTableScope)) return;
        clear();
        Pop();
        m_mode = Mode::kInTableBody;
        m_reprocess = true;
        return;
    }
    if (end && In(tag, {GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD})) {
        // A section end tag closes the row only if both the section and a tr are in table scope,
        // then is run again.
        if (!InScope(tag, kTableScope) || !InScope(GUMBO_TAG_TR, kTableScope)) return;
        clear();
        Pop();
        m_mode = Mode::kInTableBody;
        m_reprocess = true;
        return;
    }
    if (end && In(tag, {GUMBO_TAG_BODY, GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP,
                        GUMBO_TAG_HTML, GUMBO_TAG_TD, GUMBO_TAG_TH}))
        return;
    InTable(t);
}

// Cell rules: cells are closed by their own end tag or by table tags that imply it; anything else
// follows the body rules.
void TreeModel::InCell(const MarkupToken& t) {
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    if (end && (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)) {
        if (!InScope(tag, kTableScope)) return;
        CloseCellOf(tag);
        return;
    }
    if (start &&
        In(tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                 GUMBO_TAG_TD, GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_THEAD, GUMBO_TAG_TR})) {
        // A table-structure start tag closes the open cell only if a td or th is in table scope;
        // m_reprocess is set before CloseCell runs.
        if (!InScope(GUMBO_TAG_TH, kTableScope) && !InScope(GUMBO_TAG_TD, kTableScope)) return;
        m_reprocess = true;
        CloseCell();
        return;
    }
    if (end && In(tag, {GUMBO_TAG_BODY, GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP,
                        GUMBO_TAG_HTML}))
        return;
    // These end tags close the cell only when their element is in table scope; otherwise they are
    // dropped.
    if (end && In(tag, {GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD,
                        GUMBO_TAG_TR})) {
        if (!InScope(tag, kTableScope)) return;
        m_reprocess = true;
        CloseCell();
        return;
    }
    InBody(t);
}

// ---- select, template and the modes after the body ------------------------------------------

void TreeModel::InSelect(const MarkupToken& t) {
    if (t.kind == Kind::kDoctype) return;
    if (t.kind == Kind::kComment) return Comment(Current());
    const GumboTag tag = t.tag;
    const bool start = t.kind == Kind::kStartTag, end = t.kind == Kind::kEndTag;
    if (start && tag == GUMBO_TAG_HTML) return InBody(t);
    // An option closes a current option first; no reconstruction runs inside select.
    if (start && tag == GUMBO_TAG_OPTION) {
        if (CurrentIs(GUMBO_TAG_OPTION)) Pop();
        Insert(t);
        return;
    }
    if (start && tag == GUMBO_TAG_OPTGROUP) {
        if (CurrentIs(GUMBO_TAG_OPTION)) Pop();
        if (CurrentIs(GUMBO_TAG_OPTGROUP)) Pop();
        Insert(t);
        return;
    }
    if (end && tag == GUMBO_TAG_OPTGROUP) {
        // </optgroup> also closes an option that sits directly inside the optgroup, so both leave
        // the stack.
        if (CurrentIs(GUMBO_TAG_OPTION) && m_open.size() >= 2 &&
            IsHtml(m_open[m_open.size() - 2], GUMBO_TAG_OPTGROUP))
            Pop();
        if (CurrentIs(GUMBO_TAG_OPTGROUP)) Pop();
        return;
    }
    if (end && tag == GUMBO_TAG_OPTION) {
        if (CurrentIs(GUMBO_TAG_OPTION)) Pop();
        return;
    }
    if (end && tag == GUMBO_TAG_SELECT) {
        if (InScope(GUMBO_TAG_SELECT, kSelectScope)) CloseSelect();
        return;
    }
    // A select start inside select acts as </select> and is not run again.
    if (start && tag == GUMBO_TAG_SELECT) {
        if (InScope(GUMBO_TAG_SELECT, kSelectScope)) CloseSelect();
        return;
    }
    // input, keygen and textarea close the select and are run again outside it.
    if (start && In(tag, {GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_TEXTAREA})) {
        if (!InScope(GUMBO_TAG_SELECT, kSelectScope)) return;
        CloseSelect();
        m_reprocess = true;
        return;
    }
    if ((start && (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_TEMPLATE)) ||
        (end && tag == GUMBO_TAG_TEMPLATE))
        return InHead(t);
    // Every other token, text and end tags included, is dropped; the end of the page goes to the
    // body rules.
    if (t.kind == Kind::kEof) return InBody(t);
}

void TreeModel::InSelectInTable(const MarkupToken& t) {
    const std::initializer_list<GumboTag> table = {
        GUMBO_TAG_CAPTION, GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT,
        GUMBO_TAG_THEAD,   GUMBO_TAG_TR,    GUMBO_TAG_TD,    GUMBO_TAG_TH};
    // A table start tag closes the select without a scope check and is run again. A table end tag
    // does so only if its element is in table scope.
    if (t.kind == Kind::kStartTag && In(t.tag, table)) {
        CloseSelect();
        m_reprocess = true;
        return;
    }
    if (t.kind == Kind::kEndTag && In(t.tag, table)) {
        if (!InScope(t.tag, kTableScope)) return;
        CloseSelect();
        m_reprocess = true;
        return;
    }
    InSelect(t);
}

void TreeModel::InTemplate(const MarkupToken& t) {
    if (t.kind == Kind::kComment || t.kind == Kind::kDoctype || t.kind == Kind::kText)
        return InBody(t);
    if (StartIn(t, {GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK,
                    GUMBO_TAG_META, GUMBO_TAG_NOFRAMES, GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,
                    GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE}) ||
        End(t, GUMBO_TAG_TEMPLATE))
        return InHead(t);
    // A start tag picks the mode its kind needs, replaces the top template mode and is run again;
    // <tr>, for example, switches to table-body mode.
    if (t.kind == Kind::kStartTag) {
        Mode mode = Mode::kInBody;
        if (In(t.tag, {GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT,
                       GUMBO_TAG_THEAD}))
            mode = Mode::kInTable;
        else if (t.tag == GUMBO_TAG_COL)
            mode = Mode::kInColumnGroup;
        else if (t.tag == GUMBO_TAG_TR)
            mode = Mode::kInTableBody;
        else if (t.tag == GUMBO_TAG_TD || t.tag == GUMBO_TAG_TH)
            mode = Mode::kInRow;
        if (!m_templateModes.empty()) m_templateModes.pop_back();
        m_templateModes.push_back(mode);
        m_mode = mode;
        m_reprocess = true;
        return;
    }
    // Other end tags are dropped inside a template.
    if (t.kind == Kind::kEndTag) return;
    // The end of the page.
    if (!HasOpen(GUMBO_TAG_TEMPLATE)) return;
    // At the end of the page, an open template is closed, its marker and template mode go, the
    // mode is reset, and the end is run again until no template is left.
    PopUntil(GUMBO_TAG_TEMPLATE);
    ClearToMarker();
    if (!m_templateModes.empty()) m_templateModes.pop_back();
    ResetMode();
    m_reprocess = true;
}

void TreeModel::AfterBody(const MarkupToken& t) {
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    // After body, comments attach to the root html element, or to the document when the stack is
    // empty.
    if (t.kind == Kind::kComment) return Comment(m_open.empty() ? kDocument : m_open[0]);
    if (t.kind == Kind::kDoctype || t.kind == Kind::kEof) return;
    if (End(t, GUMBO_TAG_HTML)) {
        m_mode = Mode::kAfterAfterBody;
        return;
    }
    // Any other token returns to body and is run again there.
    m_mode = Mode::kInBody;
    m_reprocess = true;
}

void TreeModel::InFrameset(const MarkupToken& t) {
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (Start(t, GUMBO_TAG_FRAMESET)) {
        Insert(t);
        return;
    }
    if (End(t, GUMBO_TAG_FRAMESET)) {
        // </frameset> at the root is dropped. Otherwise the mode becomes after frameset once the
        // current node is no longer a frameset.
        if (CurrentIs(GUMBO_TAG_HTML)) return;
        Pop();
        if (!CurrentIs(GUMBO_TAG_FRAMESET)) m_mode = Mode::kAfterFrameset;
        return;
    }
    if (Start(t, GUMBO_TAG_FRAME)) {
        Insert(t);
        Pop();
        return;
    }
    // Every other token is dropped inside a frameset.
    if (Start(t, GUMBO_TAG_NOFRAMES)) return InHead(t);
}

void TreeModel::AfterFrameset(const MarkupToken& t) {
    if (t.kind == Kind::kComment) return Comment(Current());
    if (Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (End(t, GUMBO_TAG_HTML)) {
        m_mode = Mode::kAfterAfterFrameset;
        return;
    }
    if (Start(t, GUMBO_TAG_NOFRAMES)) return InHead(t);
}

void TreeModel::AfterAfterBody(const MarkupToken& t) {
    if (t.kind == Kind::kComment) return Comment(kDocument);
    // A doctype and an html start tag follow the body rules; anything else except the end of the
    // page goes back to body.
    if (t.kind == Kind::kDoctype || Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (t.kind == Kind::kEof) return;
    m_mode = Mode::kInBody;
    m_reprocess = true;
}

void TreeModel::AfterAfterFrameset(const MarkupToken& t) {
    if (t.kind == Kind::kComment) return Comment(kDocument);
    if (t.kind == Kind::kDoctype || Start(t, GUMBO_TAG_HTML)) return InBody(t);
    if (Start(t, GUMBO_TAG_NOFRAMES)) return InHead(t);
}

// ---- attributes -----------------------------------------------------------------------------

// A formatting element's attributes as gumbo compares them with another's: read from its text
// the first time it is compared, as the tokenizer reads them, or by gumbo itself where character
// references, NUL, carriage returns or malformed UTF-8 make them differ from what is written.
uint32_t TreeModel::AttributeList(uint32_t id) {
    Element& e = m_elements[id];
    // The list is read once and cached in own; kUnread marks an element never compared.
    if (e.own != kUnread) return e.own;
    // own is set to the empty list before reading, so a failed decode leaves the element with no
    // attributes and is not read again.
    e.own = 0;
    std::vector<std::pair<std::string, std::string>> list;
    if (PlainAttributes(e.attributeText)) {
        // Plain attribute text is re-tokenized inside a dummy tag, charged to a throwaway
        // ParseCost so the comparison adds nothing to the page's cost.
        const std::string tag = "<x" + std::string(e.attributeText) + ">";
        ParseCost unused;
        MarkupTokenizer tokenizer(tag, unused);
        const MarkupToken token = tokenizer.Next(false);
        if (token.attributes) {
            for (const MarkupAttribute& attribute : *token.attributes) {
                std::string name(attribute.name);
                // Names are lowered and the first of each duplicate kept: "B=1 b=2" gives the
                // single pair ("b", "1").
                for (char& c : name) c = Lower(c);
                bool seen = false;
                for (const auto& p : list) seen |= p.first == name;
                if (!seen) list.emplace_back(std::move(name), std::string(attribute.value));
            }
        }
    } else {
        // Other text is decoded by DecodeAttributes; when that fails, the step is marked unknown
        // and the empty list is used.
        auto decoded = DecodeAttributes(e.attributeText);
        if (!decoded) {
            m_unknown = true;
            return 0;
        }
        list = std::move(*decoded);
    }
    // Every empty result shares list 0. A non-empty list is sorted by name so that order does not
    // matter, then appended.
    if (list.empty()) return 0;
    std::sort(list.begin(), list.end());
    m_attributeLists.push_back(std::move(list));
    e.own = static_cast<uint32_t>(m_attributeLists.size() - 1);
    return e.own;
}

// Equal in gumbo's sense: the same names with the same values, in any order.
bool TreeModel::Equal(uint32_t a, uint32_t b) {
    // Two elements already read as empty compare equal without any lookup; otherwise both lists
    // are read and compared by index or by content.
    if (Node(a).own == 0 && Node(b).own == 0) return true;
    const uint32_t x = AttributeList(a), y = AttributeList(b);
    return x == y || m_attributeLists[x] == m_attributeLists[y];
}

bool TreeModel::DoctypeQuirks(std::string_view doctype) {
    // Doctypes longer than 4096 bytes are not parsed; they are marked unknown and taken as quirks
    // mode.
    if (doctype.size() > (4u << 10)) {
        m_unknown = true;
        return true;
    }
    // gumbo decides it from the doctype alone, read the same way.
    GumboOptions options = kGumboDefaultOptions;
    // With max_errors at 0, gumbo keeps no parse errors for this throwaway parse.
    options.max_errors = 0;
    // The doctype text alone is parsed by gumbo, and only full quirks counts; limited quirks
    // returns false.
    GumboOutput* output = gumbo_parse_with_options(&options, doctype.data(), doctype.size());
    const bool quirks = output->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    // The output is freed before returning, so only the flag outlives the call.
    gumbo_destroy_output(&options, output);
    return quirks;
}
