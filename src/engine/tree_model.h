// What gumbo 0.10's tree builder does with the tokens of a page, without building the tree: its
// stack of open elements, its list of active formatting elements (with their markers and the
// "three equal entries" rule), its insertion modes and element pointers, kept step by step as
// gumbo keeps them, quirks included, and what each step costs (ParseCost): every node, clone and
// copied attribute, and every walk along the stack or the list.
//
// The steps that make a small page expensive are all here: reconstructing the active formatting
// elements clones each closed entry with its attributes at every text or start tag that needs
// it, and the adoption agency clones up to four elements per round for up to eight rounds.
// Because the model follows the same lists, it charges exactly those clones, no fewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup_tokens.h"
#include "engine/parse_cost.h"

class TreeModel {
public:
    explicit TreeModel(ParseCost& cost);

    // Follows one token (not the end of the page); false when it needs a step the model does not
    // follow exactly (then the page must end before it).
    bool Take(const MarkupToken& token, MarkupTokenizer& tokenizer);
    // Follows the end of the page, as gumbo does once the input is read.
    void Finish();
    // Whether the current node is an SVG or MathML element (the tokenizer reads CDATA there).
    bool CurrentNodeForeign() const;
    // An upper bound of what ending the page here would add to the cost.
    uint64_t EndWork() const;
    uint64_t EndMemory() const;

    // For tests: the elements gumbo makes (from tags, implied, cloned).
    uint64_t ElementsMade() const { return m_made; }

private:
    enum class Mode : uint8_t {
        kInitial,
        kBeforeHtml,
        kBeforeHead,
        kInHead,
        kInHeadNoscript,
        kAfterHead,
        kInBody,
        kText,
        kInTable,
        kInTableText,
        kInCaption,
        kInColumnGroup,
        kInTableBody,
        kInRow,
        kInCell,
        kInSelect,
        kInSelectInTable,
        kInTemplate,
        kAfterBody,
        kInFrameset,
        kAfterFrameset,
        kAfterAfterBody,
        kAfterAfterFrameset,
    };
    enum Ns : uint8_t { kHtml = GUMBO_NAMESPACE_HTML, kSvg = GUMBO_NAMESPACE_SVG, kMath };

    struct Element {
        GumboTag tag = GUMBO_TAG_UNKNOWN;
        uint8_t ns = kHtml;
        bool htmlIntegration = false;  // a MathML annotation-xml holding HTML
        uint32_t attributes = 0;
        uint32_t own = 0;  // a formatting element's attributes, in m_attributeLists
        uint32_t parent = 0;
        uint64_t attributeBytes = 0;     // decoded names and values, an upper bound
        uint64_t children = 0;           // an upper bound of the children it holds
        std::string_view name;           // as written; empty for an element the parser adds
        std::string_view attributeText;  // for equality of formatting elements
    };
    // An entry of the stack of open elements, with what its walks test.
    struct Open {
        uint32_t id;
        GumboTag tag;
        uint8_t ns;
        operator uint32_t() const { return id; }
    };
    static constexpr uint32_t kMarker = UINT32_MAX;
    static constexpr uint32_t kUnread = UINT32_MAX;
    static constexpr uint32_t kDocument = 0;
    static constexpr uint32_t kNone = UINT32_MAX;

    // Tokens, by insertion mode.
    void Dispatch(const MarkupToken& t);
    void Html(const MarkupToken& t);
    bool ForeignContent(const MarkupToken& t) const;
    void Foreign(const MarkupToken& t);
    void Initial(const MarkupToken& t);
    void BeforeHtml(const MarkupToken& t);
    void BeforeHead(const MarkupToken& t);
    void InHead(const MarkupToken& t);
    void InHeadNoscript(const MarkupToken& t);
    void AfterHead(const MarkupToken& t);
    void InBody(const MarkupToken& t);
    void InBodyStart(const MarkupToken& t);
    void InBodyEnd(const MarkupToken& t);
    void InBodyOtherEnd(GumboTag tag);
    void TextMode(const MarkupToken& t);
    void InTable(const MarkupToken& t);
    void InTableText(const MarkupToken& t);
    void InCaption(const MarkupToken& t);
    void InColumnGroup(const MarkupToken& t);
    void InTableBody(const MarkupToken& t);
    void InRow(const MarkupToken& t);
    void InCell(const MarkupToken& t);
    void InSelect(const MarkupToken& t);
    void InSelectInTable(const MarkupToken& t);
    void InTemplate(const MarkupToken& t);
    void AfterBody(const MarkupToken& t);
    void InFrameset(const MarkupToken& t);
    void AfterFrameset(const MarkupToken& t);
    void AfterAfterBody(const MarkupToken& t);
    void AfterAfterFrameset(const MarkupToken& t);

    // Characters.
    void TakeText(const MarkupToken& t);
    size_t TextStep(std::string_view run, size_t at, bool nulIsText, bool foreign);
    void BodyText(std::string_view run, size_t at, bool nulIsText);
    void InsertText(std::string_view run);

    // The stack of open elements.
    const Element& Node(uint32_t id) const { return m_elements[id]; }
    Open Entry(uint32_t id) const { return {id, Node(id).tag, Node(id).ns}; }
    void Push(uint32_t id) { m_open.push_back(Entry(id)); }
    uint32_t Current() const { return m_open.empty() ? kNone : m_open.back(); }
    bool CurrentIs(GumboTag tag) const;
    bool IsHtml(uint32_t id, GumboTag tag) const;
    uint32_t Pop();
    void PopUntil(GumboTag tag);
    void PopThrough(uint32_t id);
    int IndexOpen(uint32_t id) const;
    void RemoveOpen(uint32_t id);
    bool InScope(GumboTag tag, uint8_t scope) const;
    bool HasOpen(GumboTag tag) const { return InScope(tag, kOpenScope); }
    bool NodeInScope(uint32_t id) const;
    void ImpliedEndTags(GumboTag except);
    void ImpliedEndTagsThoroughly();
    void CloseTags(uint8_t ns, GumboTag tag);
    void CloseP();
    void CloseListItem(bool li);
    bool CloseTable();
    void CloseCell();
    void CloseCellOf(GumboTag tag);
    void CloseSelect();
    void ClearToContext(std::initializer_list<GumboTag> stop);
    void ResetMode();
    Mode ModeFor(size_t index) const;

    // Making elements.
    uint32_t Make(const Element& element);
    uint32_t MakeFromTag(const MarkupToken& t, uint8_t ns);
    uint32_t Insert(const MarkupToken& t);
    uint32_t InsertForeign(const MarkupToken& t, uint8_t ns);
    uint32_t InsertImplied(GumboTag tag);
    void Place(uint32_t id, uint32_t override);
    void AddChild(uint32_t parent);
    uint32_t FosterTarget(uint32_t target) const;
    void Comment(uint32_t parent);
    uint32_t Clone(uint32_t id);
    void RunText(const MarkupToken& t, LexState state);

    // The list of active formatting elements.
    void Reconstruct();
    uint64_t ReconstructMemory() const;
    void PushFormatting(uint32_t id);
    void PushMarker() { m_active.push_back(kMarker); }
    void ClearToMarker();
    int IndexActive(uint32_t id) const;
    bool Equal(uint32_t a, uint32_t b);
    uint32_t AttributeList(uint32_t id);
    bool Adopt(GumboTag subject);
    void RemoveFromParent(uint32_t id);

    bool DoctypeQuirks(std::string_view doctype);

    static constexpr uint8_t kDefaultScope = 1, kListScope = 2, kButtonScope = 3, kTableScope = 4,
                             kSelectScope = 5, kOpenScope = 6;

    ParseCost& m_cost;
    MarkupTokenizer* m_tokenizer = nullptr;
    std::vector<Element> m_elements;
    // The attributes of formatting elements as gumbo compares them: names in lower case, each once,
    // values decoded, sorted. The first list is the empty one.
    std::vector<std::vector<std::pair<std::string, std::string>>> m_attributeLists{{}};
    std::vector<Open> m_open;
    std::vector<uint32_t> m_active;
    std::vector<Mode> m_templateModes;
    Mode m_mode = Mode::kInitial;
    Mode m_originalMode = Mode::kInitial;
    uint32_t m_head = kNone;
    uint32_t m_form = kNone;
    bool m_quirks = false;
    bool m_framesetOk = true;
    bool m_foster = false;
    bool m_ignoreLinefeed = false;
    bool m_reprocess = false;
    bool m_unknown = false;         // a step the model does not follow was needed
    bool m_tableTextDirty = false;  // the pending table text holds more than white space
    bool m_finished = false;
    uint64_t m_pendingText = 0;  // decoded bytes in gumbo's text buffer since it was last emptied
    uint64_t m_made = 0;
};
