// The stack, the list of active formatting elements, element making and characters of the model;
// the rules of each insertion mode are in tree_model_rules.cpp.
#include "engine/tree_model.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/tree_model_sets.h"

using namespace parse_cost;
using namespace tree_sets;

// The default Element pushed first stands for the document, so every element made later has an id
// of at least 1. The parser's own fixed memory is charged once here.
TreeModel::TreeModel(ParseCost& cost) : m_cost(cost) {
    m_elements.emplace_back();  // the document
    m_cost.memory += kParser;
}

// Text tokens go straight to TakeText. Other tokens go through Dispatch, repeated while a rule
// asks for reprocessing after a mode change. The tokenizer is held only for the call, so that
// RunText can switch its state. Returns false once the model is in the unknown state.
bool TreeModel::Take(const MarkupToken& token, MarkupTokenizer& tokenizer) {
    m_tokenizer = &tokenizer;
    if (token.kind == MarkupToken::Kind::kText) {
        TakeText(token);
    } else {
        // gumbo takes a token again after a change of mode; it never needs many rounds.
        for (int round = 0;; ++round) {
            // A token still being reprocessed after 64 rounds puts the model into the unknown
            // state instead of looping.
            if (round == 64) m_unknown = true;
            if (m_unknown) break;
            // Both flags are cleared before each round, so only the round that ends the loop
            // decides whether the next text drops a line feed.
            m_reprocess = false;
            m_ignoreLinefeed = false;
            Dispatch(token);
            if (!m_reprocess) break;
        }
    }
    m_tokenizer = nullptr;
    return !m_unknown;
}

// Feeds an end-of-file token to the Html rules until a pass asks for no reprocessing, at most 2^20
// passes. m_finished makes a later call run no passes. The elements still open are then charged
// one scan each and dropped.
void TreeModel::Finish() {
    MarkupToken eof;
    for (int round = 0; !m_finished && !m_unknown && round < (1 << 20); ++round) {
        m_reprocess = false;
        Html(eof);
        if (!m_reprocess) m_finished = true;
    }
    m_cost.work += m_open.size() * kScanWork;
    m_open.clear();
}

bool TreeModel::CurrentNodeForeign() const {
    return !m_open.empty() && Node(Current()).ns != kHtml;
}

// Estimates the work the end of the page can add. depth is the open stack plus the three implied
// elements, scanned six times per template mode plus one, with allocations for EndMemory and one
// stack scan per active entry. For example, 5 open, no template modes and 2 active entries give 48
// + 16 scans plus the allocations.
uint64_t TreeModel::EndWork() const {
    const uint64_t depth = m_open.size() + 3;
    return (m_templateModes.size() + 1) * 6 * depth * kScanWork + 8 * kAllocationWork +
           EndMemory() / 8 * kAllocationWork + m_active.size() * depth * kScanWork;
}

// The end of the page may still make the implied <html>, <head> and <body>, and ends text in a
// table, which rebuilds the active formatting elements there.
uint64_t TreeModel::EndMemory() const {
    // Only table text holding a character other than white space rebuilds the formatting elements,
    // so only then is ReconstructMemory added.
    const bool tableText = m_mode == Mode::kInTableText && m_tableTextDirty;
    return 3 * kElement + 3 * 32 + (tableText ? ReconstructMemory() : 0);
}

// ---- the stack of open elements -------------------------------------------------------------

bool TreeModel::IsHtml(uint32_t id, GumboTag tag) const {
    // The ids kNone and kMarker are not elements and never match.
    if (id == kNone || id == kMarker) return false;
    const Element& e = Node(id);
    return e.ns == kHtml && e.tag == tag;
}

bool TreeModel::CurrentIs(GumboTag tag) const {
    return IsHtml(Current(), tag);
}

// Popping an empty stack sets the unknown state and returns kNone, which ends the PopUntil and
// PopThrough loops. Any pop also ends the pending text run, so text after it is counted as a new
// node.
uint32_t TreeModel::Pop() {
    if (m_open.empty()) {
        m_unknown = true;
        return kNone;
    }
    m_cost.work += 4 * kScanWork;
    m_pendingText = 0;
    const uint32_t id = m_open.back();
    m_open.pop_back();
    return id;
}

// Pops until an HTML element `tag` has been popped.
void TreeModel::PopUntil(GumboTag tag) {
    // If no such element is open, the pops empty the stack and the empty pop sets the unknown
    // state, which ends the loop.
    while (!m_unknown && !IsHtml(Pop(), tag)) {
    }
}

// Pops until the element `id` itself is popped; an id not on the stack ends in the unknown state
// once the stack is empty.
void TreeModel::PopThrough(uint32_t id) {
    while (!m_unknown && Pop() != id) {
    }
}

// Returns the position of `id` counted from the bottom, or -1. The work charged is the steps of a
// linear search: a hit at index 2 costs 3 scans.
int TreeModel::IndexOpen(uint32_t id) const {
    for (size_t i = 0; i < m_open.size(); ++i) {
        if (m_open[i] == id) {
            m_cost.work += (i + 1) * kScanWork;
            return static_cast<int>(i);
        }
    }
    m_cost.work += m_open.size() * kScanWork;
    return -1;
}

// The shift of the entries above the removed one is charged too; an id that is not open is left
// alone.
void TreeModel::RemoveOpen(uint32_t id) {
    const int at = IndexOpen(id);
    if (at < 0) return;
    m_cost.work += (m_open.size() - static_cast<size_t>(at)) * kScanWork;
    m_open.erase(m_open.begin() + at);
}

// Walks down from the current node until `tag` is found or the scope stops it. For kSelectScope
// the walk stops at elements that ScopeBoundary does not mark; for every other scope it stops at
// those it does mark.
bool TreeModel::InScope(GumboTag tag, uint8_t scope) const {
    // The walk gumbo makes down the stack, with its steps added once.
    size_t i = m_open.size();
    bool found = false;
    while (i-- > 0) {
        const Open& e = m_open[i];
        if (e.ns == kHtml && e.tag == tag) {
            found = true;
            break;
        }
        const bool boundary = ScopeBoundary(scope, e.ns, e.tag);
        if (scope == kSelectScope ? !boundary : boundary) break;
    }
    // On a match or a stop, i is that index. When the walk runs out, i wraps past zero and size -
    // i in size_t arithmetic is size + 1.
    m_cost.work += (m_open.size() - i) * kScanWork;
    return found;
}

// Checks whether the element `id` itself is in default scope. The walk ends false at the first
// boundary element met before `id`.
bool TreeModel::NodeInScope(uint32_t id) const {
    for (size_t i = m_open.size(); i-- > 0;) {
        m_cost.work += kScanWork;
        if (m_open[i] == id) return true;
        const Open& e = m_open[i];
        if (ScopeBoundary(kDefaultScope, e.ns, e.tag)) return false;
    }
    return false;
}

// Pops the current node while it is an HTML element of kImpliedEnd other than `except`; a non-HTML
// current node stops it.
void TreeModel::ImpliedEndTags(GumboTag except) {
    while (!m_open.empty() && !m_unknown) {
        const Element& e = Node(Current());
        if (e.ns != kHtml || !Has(kImpliedEnd, e.tag) || e.tag == except) return;
        Pop();
    }
}

void TreeModel::ImpliedEndTagsThoroughly() {
    while (!m_open.empty() && !m_unknown) {
        const Element& e = Node(Current());
        if (e.ns != kHtml || !Has(kThoroughEnd, e.tag)) return;
        Pop();
    }
}

// Generates implied end tags except for `tag`, then pops until the current node is `ns`/`tag`, and
// pops that one too. If no such element is open, the stack empties and the model ends in the
// unknown state.
void TreeModel::CloseTags(uint8_t ns, GumboTag tag) {
    ImpliedEndTags(tag);
    const auto matches = [&] {
        const uint32_t id = Current();
        return id != kNone && Node(id).ns == ns && Node(id).tag == tag;
    };
    while (!m_unknown && !matches()) Pop();
    Pop();
}

// A p is closed only when one is in button scope; otherwise nothing happens.
void TreeModel::CloseP() {
    if (InScope(GUMBO_TAG_P, kButtonScope)) CloseTags(kHtml, GUMBO_TAG_P);
}

// For li (li true) or dd/dt, walks down to the nearest open item of that kind and closes it. It
// stops without closing if a special element other than address, div or p comes first. Frameset-ok
// is cleared either way.
void TreeModel::CloseListItem(bool li) {
    m_framesetOk = false;
    for (size_t i = m_open.size(); i-- > 0;) {
        m_cost.work += kScanWork;
        const Open& e = m_open[i];
        const bool item = e.ns == kHtml && (li ? e.tag == GUMBO_TAG_LI
                                               : e.tag == GUMBO_TAG_DD || e.tag == GUMBO_TAG_DT);
        if (item) return CloseTags(e.ns, e.tag);
        const bool passes = e.ns == kHtml && (e.tag == GUMBO_TAG_ADDRESS ||
                                              e.tag == GUMBO_TAG_DIV || e.tag == GUMBO_TAG_P);
        if (Special(e.ns, e.tag) && !passes) return;
    }
}

// Returns false and changes nothing when no table is in table scope. Otherwise it pops through the
// table and picks the mode from what is left.
bool TreeModel::CloseTable() {
    if (!InScope(GUMBO_TAG_TABLE, kTableScope)) return false;
    PopUntil(GUMBO_TAG_TABLE);
    ResetMode();
    return true;
}

// Pops the cell `tag` with anything implied above it, drops the formatting entries up to the
// cell's marker, and goes back to the row mode.
void TreeModel::CloseCellOf(GumboTag tag) {
    ImpliedEndTags(GUMBO_TAG_LAST);
    PopUntil(tag);
    ClearToMarker();
    m_mode = Mode::kInRow;
}

// Closes a td when one is in table scope, otherwise a th.
void TreeModel::CloseCell() {
    CloseCellOf(InScope(GUMBO_TAG_TD, kTableScope) ? GUMBO_TAG_TD : GUMBO_TAG_TH);
}

void TreeModel::CloseSelect() {
    PopUntil(GUMBO_TAG_SELECT);
    ResetMode();
}

// Pops until the current node is an HTML element of one of `stop`; an empty stack sets the unknown
// state.
void TreeModel::ClearToContext(std::initializer_list<GumboTag> stop) {
    while (!m_unknown) {
        const uint32_t id = Current();
        if (id == kNone) return void(m_unknown = true);
        const Element& e = Node(id);
        if (e.ns == kHtml && std::find(stop.begin(), stop.end(), e.tag) != stop.end()) return;
        Pop();
    }
}

// Gives the mode the reset walk assigns to the stack entry at `index`, where kInitial means look
// further down. Index 0 is the last node: there td, th, head and any unlisted tag give in body.
TreeModel::Mode TreeModel::ModeFor(size_t index) const {
    const Element& e = Node(m_open[index]);
    const bool last = index == 0;
    // Only the tag counts here, whatever the namespace.
    switch (e.tag) {
        case GUMBO_TAG_SELECT:
            if (last) return Mode::kInSelect;
            // Starts at the select's own entry and goes down to index 1; the first template or
            // table met decides.
            for (size_t i = index; i > 0; --i) {
                if (IsHtml(m_open[i], GUMBO_TAG_TEMPLATE)) return Mode::kInSelect;
                if (IsHtml(m_open[i], GUMBO_TAG_TABLE)) return Mode::kInSelectInTable;
            }
            return Mode::kInSelect;
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
            if (!last) return Mode::kInCell;
            break;
        case GUMBO_TAG_TR:
            return Mode::kInRow;
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TFOOT:
            return Mode::kInTableBody;
        case GUMBO_TAG_CAPTION:
            return Mode::kInCaption;
        case GUMBO_TAG_COLGROUP:
            return Mode::kInColumnGroup;
        case GUMBO_TAG_TABLE:
            return Mode::kInTable;
        case GUMBO_TAG_TEMPLATE:
            // A template with no saved template mode gives kInitial, so the walk goes on below it.
            return m_templateModes.empty() ? Mode::kInitial : m_templateModes.back();
        case GUMBO_TAG_HEAD:
            if (!last) return Mode::kInHead;
            break;
        case GUMBO_TAG_BODY:
            return Mode::kInBody;
        case GUMBO_TAG_FRAMESET:
            return Mode::kInFrameset;
        case GUMBO_TAG_HTML:
            // Whether a head has been made (m_head) decides between after head and before head.
            return m_head != kNone ? Mode::kAfterHead : Mode::kBeforeHead;
        default:
            break;
    }
    return last ? Mode::kInBody : Mode::kInitial;
}

// Takes the mode of the first entry from the top that gives one other than kInitial. An empty
// stack, or no such entry, leaves m_mode as it was.
void TreeModel::ResetMode() {
    for (size_t i = m_open.size(); i-- > 0;) {
        m_cost.work += 2 * kScanWork;
        const Mode mode = ModeFor(i);
        if (mode != Mode::kInitial) {
            m_mode = mode;
            return;
        }
    }
}

// ---- making elements ------------------------------------------------------------------------

uint32_t TreeModel::Make(const Element& element) {
    // The element's index in m_elements is its id from here on. m_made counts every element made,
    // clones included.
    m_elements.push_back(element);
    ++m_made;
    m_cost.memory += kNode + kChildren;
    m_cost.work += 2 * kAllocationWork;
    return static_cast<uint32_t>(m_elements.size() - 1);
}

// Copies tag, name and raw attribute text from the token; the decoded size is DecodedBound's upper
// bound, not the exact size.
uint32_t TreeModel::MakeFromTag(const MarkupToken& t, uint8_t ns) {
    Element e;
    e.tag = t.tag;
    e.ns = ns;
    e.name = t.name;
    e.attributeText = t.attributeText;
    e.attributes = static_cast<uint32_t>(t.attributes ? t.attributes->size() : 0);
    e.attributeBytes = DecodedBound(t.attributeText);
    // Attributes are read for comparison only when an equal entry is looked for.
    if (!t.attributeText.empty()) e.own = kUnread;
    return Make(e);
}

// Only the parent's child count grows; children are counted, not listed.
void TreeModel::AddChild(uint32_t parent) {
    ++m_elements[parent].children;
    m_cost.memory += kChildSlot;
    m_cost.work += kAllocationWork / 4;
}

// With fostering on and a table-context target, the node goes to the last template if it is above
// the last table. Otherwise it goes to the parent recorded for the last table, or to the bottom of
// the stack when no table is open. Any other target is kept.
uint32_t TreeModel::FosterTarget(uint32_t target) const {
    const Element& t = Node(target);
    if (!m_foster || t.ns != kHtml || !Has(kTableContext, t.tag)) return target;
    int lastTemplate = -1, lastTable = -1;
    for (size_t i = 0; i < m_open.size(); ++i) {
        if (IsHtml(m_open[i], GUMBO_TAG_TEMPLATE)) lastTemplate = static_cast<int>(i);
        if (IsHtml(m_open[i], GUMBO_TAG_TABLE)) lastTable = static_cast<int>(i);
    }
    m_cost.work += m_open.size() * kScanWork;
    if (lastTemplate != -1 && (lastTable == -1 || lastTemplate > lastTable))
        return m_open[static_cast<size_t>(lastTemplate)];
    if (lastTable == -1) return m_open[0];
    // Before the table, in its parent: the siblings after it are renumbered.
    const uint32_t parent = Node(m_open[static_cast<size_t>(lastTable)]).parent;
    m_cost.work += 4 * kScanWork;
    return parent;
}

// Where gumbo puts a new node: the current node (or `override`), or the foster parent.
void TreeModel::Place(uint32_t id, uint32_t override) {
    // With no override and an empty stack, the node goes to the document.
    const uint32_t target = override != kNone ? override : m_open.empty() ? kDocument : Current();
    const uint32_t parent = FosterTarget(target);
    m_elements[id].parent = parent;
    AddChild(parent);
}

uint32_t TreeModel::Insert(const MarkupToken& t) {
    // Any element ends the pending text run, so later text is a new node.
    m_pendingText = 0;
    const uint32_t id = MakeFromTag(t, kHtml);
    Place(id, kNone);
    Push(id);
    return id;
}

// Makes an element the parser implies, such as html, head or body here, with no name or attributes
// of its own.
uint32_t TreeModel::InsertImplied(GumboTag tag) {
    m_pendingText = 0;
    Element e;
    e.tag = tag;
    const uint32_t id = Make(e);
    Place(id, kNone);
    Push(id);
    return id;
}

// A comment is not kept as an element: only the parent's child count and the charges record it.
void TreeModel::Comment(uint32_t parent) {
    m_pendingText = 0;
    m_cost.memory += kNode + kChildSlot;
    m_cost.work += kAllocationWork;
    ++m_elements[parent].children;
}

// The copy keeps tag, namespace and attributes but no parent or children; the caller places it.
// For example, 2 attributes of 10 decoded bytes add HeapChunk(16) + 2 × (HeapChunk(104) + 66) + 10
// of memory and 7 allocations plus 10 of work.
uint32_t TreeModel::Clone(uint32_t id) {
    Element copy = Node(id);
    copy.parent = 0;
    copy.children = 0;
    const uint32_t clone = Make(copy);
    // Each attribute copied: its struct and its name and value in chunks of their own.
    const uint64_t attributes = copy.attributes;
    if (attributes > 0) m_cost.memory += HeapChunk(8 * attributes);
    m_cost.memory += attributes * (HeapChunk(104) + 2 * 33) + copy.attributeBytes;
    m_cost.work += (1 + 3 * attributes) * kAllocationWork + copy.attributeBytes;
    return clone;
}

// Makes the text a tag switches the tokenizer to: <title>, <textarea>, <style>, <script>, ...
void TreeModel::RunText(const MarkupToken& t, LexState state) {
    Insert(t);
    if (m_tokenizer) m_tokenizer->SetState(state);
    // The mode in force before the text element is saved, so it can be restored after the
    // element's end tag.
    m_originalMode = m_mode;
    m_mode = Mode::kText;
}

// ---- the list of active formatting elements -------------------------------------------------

int TreeModel::IndexActive(uint32_t id) const {
    for (size_t i = 0; i < m_active.size(); ++i) {
        if (m_active[i] == id) {
            m_cost.work += (i + 1) * kScanWork;
            return static_cast<int>(i);
        }
    }
    m_cost.work += m_active.size() * kScanWork;
    return -1;
}

// Does nothing if the list is empty or its last entry is a marker or still open. Otherwise it
// steps back to just after the nearest marker or open entry, or to the start. Each entry from
// there is cloned, placed, pushed and replaced by its clone. For example, [b, marker, i, u] with
// neither i nor u open clones i, then u.
void TreeModel::Reconstruct() {
    m_cost.work += kScanWork;
    if (m_active.empty()) return;
    size_t i = m_active.size() - 1;
    if (m_active[i] == kMarker || IndexOpen(m_active[i]) >= 0) return;
    size_t start = 0;
    while (i > 0) {
        --i;
        if (m_active[i] == kMarker || IndexOpen(m_active[i]) >= 0) {
            start = i + 1;
            break;
        }
    }
    for (size_t j = start; j < m_active.size(); ++j) {
        const uint32_t clone = Clone(m_active[j]);
        Place(clone, kNone);
        Push(clone);
        m_active[j] = clone;
    }
}

// What rebuilding the list would clone at most: every entry after the last marker.
uint64_t TreeModel::ReconstructMemory() const {
    uint64_t memory = 0;
    // Stops at the last marker or at the start; each entry is priced like a clone plus its
    // element.
    for (size_t i = m_active.size(); i-- > 0 && m_active[i] != kMarker;) {
        const Element& e = Node(m_active[i]);
        memory += kElement + HeapChunk(8 * e.attributes) +
                  e.attributes * (HeapChunk(104) + 2 * 33) + e.attributeBytes;
    }
    return memory;
}

// Pops entries up to and including the last marker, or all of them if there is none.
void TreeModel::ClearToMarker() {
    while (!m_active.empty()) {
        m_cost.work += kScanWork;
        const uint32_t id = m_active.back();
        m_active.pop_back();
        if (id == kMarker) return;
    }
}

// "Noah's Ark": a fourth entry equal in tag and attributes to three after the last marker
// removes the earliest of them.
void TreeModel::PushFormatting(uint32_t id) {
    const Element& added = Node(id);
    int count = 0;
    size_t earliest = m_active.size();
    // Walks from the end back to the last marker. Tag and namespace are checked before the
    // costlier attribute comparison. `earliest` ends at the lowest matching index, and with three
    // or more matches only that one entry is removed.
    for (size_t i = m_active.size(); i-- > 0;) {
        m_cost.work += kScanWork;
        const uint32_t entry = m_active[i];
        if (entry == kMarker) break;
        const Element& e = Node(entry);
        if (e.tag != added.tag || e.ns != added.ns) continue;
        m_cost.work +=
            4 * e.attributes * (added.attributes + 1) + e.attributeBytes + added.attributeBytes;
        if (Equal(entry, id)) {
            ++count;
            earliest = i;
        }
    }
    if (count >= 3) {
        m_cost.work += m_active.size() * kScanWork;
        m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(earliest));
    }
    m_active.push_back(id);
}

// Detaches `id`: the old parent's count drops by one but never below zero, and two scans of its
// children are charged.
void TreeModel::RemoveFromParent(uint32_t id) {
    Element& e = m_elements[id];
    if (e.parent == kNone) return;
    Element& parent = m_elements[e.parent];
    m_cost.work += 2 * parent.children * kScanWork;
    if (parent.children > 0) --parent.children;
    e.parent = kNone;
}

// The adoption agency: an end tag of a formatting element that is not the current node.
bool TreeModel::Adopt(GumboTag subject) {
    // Returns false when the subject is just popped, or its formatting element is not found, not
    // open, not in scope, or has no furthest block. It returns true after at most eight outer
    // rounds. Clones replace list and stack entries in place, and bookmark is kept in step with
    // each erase.
    const uint32_t current = Current();
    // The current node is the subject's element but not in the list, so it is simply popped.
    if (IsHtml(current, subject) && IndexActive(current) == -1) {
        Pop();
        return false;
    }
    for (int round = 0; round < 8 && !m_unknown; ++round) {
        uint32_t formatting = kNone;
        // Searches from the end of the list back to the last marker for an HTML element named
        // `subject`.
        for (size_t j = m_active.size(); j-- > 0;) {
            m_cost.work += kScanWork;
            if (m_active[j] == kMarker) return false;
            if (IsHtml(m_active[j], subject)) {
                formatting = m_active[j];
                break;
            }
        }
        if (formatting == kNone) return false;
        const int inOpen = IndexOpen(formatting);
        // The formatting element is not on the stack, so it is only removed from the list.
        if (inOpen == -1) {
            const int at = IndexActive(formatting);
            m_active.erase(m_active.begin() + at);
            return false;
        }
        if (!InScope(Node(formatting).tag, kDefaultScope)) return false;
        uint32_t furthest = kNone;
        // The furthest block is the first special element on the stack from the formatting element
        // upward.
        for (size_t j = static_cast<size_t>(inOpen); j < m_open.size(); ++j) {
            m_cost.work += kScanWork;
            const Open& e = m_open[j];
            if (Special(e.ns, e.tag)) {
                furthest = m_open[j];
                break;
            }
        }
        // With no furthest block, the stack is popped through the formatting element and that
        // element is dropped from the list.
        if (furthest == kNone) {
            PopThrough(formatting);
            const int at = IndexActive(formatting);
            if (at >= 0) m_active.erase(m_active.begin() + at);
            return false;
        }
        // The common ancestor is the stack entry just below the formatting element. The bookmark
        // starts just after the formatting element's entry in the list.
        const uint32_t common = m_open[static_cast<size_t>(IndexOpen(formatting) - 1)];
        int bookmark = IndexActive(formatting) + 1;
        uint32_t node = furthest, last = furthest;
        int saved = IndexOpen(node);
        // Walks down the stack from the furthest block. `saved` keeps the last index, so a node
        // removed from the stack still gives the next position.
        for (int j = 0;;) {
            ++j;
            int index = IndexOpen(node);
            if (index == -1) index = saved;
            saved = --index;
            // Reaching the bottom of the stack without meeting the formatting element sets the
            // unknown state.
            if (index <= 0) return void(m_unknown = true), false;
            node = m_open[static_cast<size_t>(index)];
            if (node == formatting) break;
            const int at = IndexActive(node);
            // After three inner rounds, a node still in the list is dropped from it, and the
            // bookmark moves down if it lay after that entry.
            if (j > 3 && at != -1) {
                m_active.erase(m_active.begin() + at);
                if (at < bookmark) --bookmark;
                continue;
            }
            // A node not in the list is removed from the stack.
            if (at == -1) {
                m_cost.work += m_open.size() * kScanWork;
                m_open.erase(m_open.begin() + index);
                continue;
            }
            // Otherwise the node is cloned: the clone takes its place in the list and on the
            // stack, and the last node moves under it. The first clone sets the bookmark just
            // after itself.
            node = Clone(node);
            m_active[static_cast<size_t>(at)] = node;
            m_open[static_cast<size_t>(index)] = Entry(node);
            if (last == furthest) bookmark = at + 1;
            RemoveFromParent(last);
            m_elements[last].parent = node;
            AddChild(node);
            last = node;
        }
        // The last node moves under the common ancestor, or under its foster parent when that
        // ancestor is a table-context element.
        RemoveFromParent(last);
        const uint32_t parent = FosterTarget(common);
        m_elements[last].parent = parent;
        AddChild(parent);
        const uint32_t adopted = Clone(formatting);
        // The furthest block's children move to the clone, which becomes its only child.
        m_elements[adopted].children = Node(furthest).children;
        m_cost.work += Node(furthest).children * kScanWork;
        m_elements[furthest].children = 0;
        m_elements[adopted].parent = furthest;
        AddChild(furthest);
        // The formatting entry is replaced by the new element at the bookmark, clamped into the
        // list. On the stack, the new element goes right above the furthest block.
        const int at = IndexActive(formatting);
        if (at < bookmark) --bookmark;
        m_active.erase(m_active.begin() + at);
        bookmark = std::clamp(bookmark, 0, static_cast<int>(m_active.size()));
        m_active.insert(m_active.begin() + bookmark, adopted);
        RemoveOpen(formatting);
        const int after = IndexOpen(furthest) + 1;
        m_cost.work += m_open.size() * kScanWork;
        m_open.insert(m_open.begin() + after, Entry(adopted));
    }
    return true;
}

// ---- characters -----------------------------------------------------------------------------

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The character a numeric reference (or &Tab; or &NewLine;) at `at` stands for, with the length
// it takes; -1 for anything else.
int Reference(std::string_view run, size_t at, size_t* length) {
    // Named references give 9 and 10. A numeric reference takes decimal or x/X hex digits and an
    // optional semicolon. For example, "&#x20;" gives 32 with length 6, and "&#;" gives -1.
    if (run.compare(at, 5, "&Tab;") == 0) return *length = 5, 9;
    if (run.compare(at, 9, "&NewLine;") == 0) return *length = 9, 10;
    if (run.compare(at, 2, "&#") != 0) return -1;
    size_t i = at + 2;
    const bool hex = i < run.size() && (run[i] == 'x' || run[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    uint32_t value = 0;
    for (; i < run.size(); ++i) {
        const char c = run[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        // The value saturates at 0x110000, so a long run of digits cannot overflow 32 bits.
        value =
            std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
    }
    if (i == digits) return -1;
    if (i < run.size() && run[i] == ';') ++i;
    *length = i - at;
    return static_cast<int>(value);
}

// The length of a character reference at `at` that stands for white space, or 0.
size_t SpaceReference(std::string_view run, size_t at) {
    size_t length = 0;
    const int c = Reference(run, at, &length);
    // Tab, line feed, form feed, carriage return and space count as white space.
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 ? length : 0;
}

// The white space that starts `run` at `at`, character references included: its length.
size_t SpaceRun(std::string_view run, size_t at) {
    size_t i = at;
    while (i < run.size()) {
        if (IsSpace(run[i])) {
            ++i;
        } else if (run[i] == '&') {
            const size_t length = SpaceReference(run, i);
            if (length == 0) break;
            i += length;
        } else {
            break;
        }
    }
    return i - at;
}

// Whether `run` holds a character that is neither white space nor a NUL the tokenizer drops.
bool HasTextCharacter(std::string_view run, bool nulIsText) {
    for (size_t i = 0; i < run.size(); ++i) {
        // Skips white space, references included; anything left other than a dropped NUL is text.
        i += SpaceRun(run, i);
        if (i < run.size() && (nulIsText || run[i] != '\0')) return true;
    }
    return false;
}

// The NUL bytes that start `run` at `at`.
size_t NulRun(std::string_view run, size_t at) {
    size_t i = at;
    while (i < run.size() && run[i] == '\0') ++i;
    return i - at;
}

}  // namespace

void TreeModel::TakeText(const MarkupToken& t) {
    // Each TextStep handles the part of the run the current mode takes and returns where the next
    // part starts, so a mode change inside one run applies to the rest of it.
    std::string_view run = t.text;
    size_t at = 0;
    if (m_ignoreLinefeed) {
        // A line feed right after <pre>, <listing> or <textarea> is dropped, "&#10;" too.
        size_t length = 0;
        if (run.starts_with("\r\n"))
            at = 2;
        else if (run.starts_with("\n") || run.starts_with("\r"))
            at = 1;
        else if (Reference(run, 0, &length) == 10)
            at = length;
        // The flag covers only the first text token after the tag.
        m_ignoreLinefeed = false;
    }
    const bool foreign = ForeignContent(t);
    while (at < run.size() && !m_unknown) at = TextStep(run, at, t.nulIsText, foreign);
}

// Charges a text node and grows the pending run. The buffer charge follows the whole run: 100
// decoded bytes after 20 pending ask Buffer for 4 × 120 + 64 = 544. The target's child count grows
// on every call.
void TreeModel::InsertText(std::string_view run) {
    if (run.empty()) return;
    const uint64_t decoded = DecodedBound(run);
    m_cost.memory += kNode + kChildSlot + HeapChunk(decoded + 1);
    // Characters gather in one buffer until an element, an end or a comment takes them out: text
    // around end tags that close nothing is one text node.
    m_pendingText += decoded;
    m_cost.Buffer(4 * m_pendingText + 64);
    m_cost.work += 2 * kAllocationWork;
    // Text goes to the current node, or to the foster parent in a table context.
    uint32_t target = m_open.empty() ? kDocument : Current();
    target = FosterTarget(target);
    ++m_elements[target].children;
}

// Text in the body: the active formatting elements are rebuilt before the first character that
// is not a dropped NUL, and gumbo checks the last of them at every character.
void TreeModel::BodyText(std::string_view run, size_t at, bool nulIsText) {
    const std::string_view rest = run.substr(at);
    // Leading NULs the tokenizer drops trigger no rebuild, and a run of nothing but such NULs does
    // nothing.
    const size_t nuls = nulIsText ? 0 : NulRun(rest, 0);
    if (nuls == rest.size()) return;
    Reconstruct();
    // With a formatting element last in the list, each remaining character is charged a scan of
    // the stack.
    if (!m_active.empty() && m_active.back() != kMarker)
        m_cost.work += (rest.size() - nuls) * (m_open.size() + 1) * kScanWork;
    if (m_framesetOk && HasTextCharacter(rest, nulIsText)) m_framesetOk = false;
    InsertText(rest);
}

// Handles characters of `run` from `at` in the current insertion mode; returns where the next
// step starts (the end of the run, or where the mode changed).
size_t TreeModel::TextStep(std::string_view run, size_t at, bool nulIsText, bool foreign) {
    const size_t end = run.size();
    // Both counts start at `at`. space covers white space including references, and nuls counts
    // NULs only when they are dropped.
    const size_t space = SpaceRun(run, at);
    const size_t nuls = nulIsText ? 0 : NulRun(run, at);
    // In foreign content the whole rest is text, whatever the mode.
    if (foreign) {
        InsertText(run.substr(at));
        if (HasTextCharacter(run.substr(at), nulIsText)) m_framesetOk = false;
        return end;
    }
    switch (m_mode) {
        case Mode::kInitial:
            // Leading white space is skipped. Other text means there was no doctype, so quirks is
            // set and the same characters are handled again in before html.
            if (space > 0) return at + space;
            m_quirks = true;
            m_mode = Mode::kBeforeHtml;
            return at;
        case Mode::kBeforeHtml:
            if (space > 0) return at + space;
            InsertImplied(GUMBO_TAG_HTML);
            m_mode = Mode::kBeforeHead;
            return at;
        // Text before head implies head, which is remembered in m_head, and is handled again in
        // head.
        case Mode::kBeforeHead:
            if (space > 0) return at + space;
            m_head = InsertImplied(GUMBO_TAG_HEAD);
            m_mode = Mode::kInHead;
            return at;
        case Mode::kInHead:
        case Mode::kAfterHead:
            // White space is kept as text. Anything else closes head (in head) or implies body
            // (after head), and is handled again.
            if (space > 0) {
                InsertText(run.substr(at, space));
                return at + space;
            }
            if (m_mode == Mode::kInHead) {
                Pop();
                m_mode = Mode::kAfterHead;
            } else {
                InsertImplied(GUMBO_TAG_BODY);
                m_mode = Mode::kInBody;
            }
            return at;
        case Mode::kInHeadNoscript:
            if (space > 0) {
                InsertText(run.substr(at, space));
                return at + space;
            }
            Pop();
            m_mode = Mode::kInHead;
            return at;
        case Mode::kInBody:
        case Mode::kInCell:
        case Mode::kInCaption:
        case Mode::kInTemplate:
            BodyText(run, at, nulIsText);
            return end;
        case Mode::kText:
        case Mode::kInSelect:
        case Mode::kInSelectInTable:
            InsertText(run.substr(at));
            return end;
        case Mode::kInTable:
        case Mode::kInTableBody:
        case Mode::kInRow:
            // The table modes skip leading NULs, then switch to table text, remembering the mode,
            // and take the characters there.
            if (nuls > 0) return at + nuls;
            m_originalMode = m_mode;
            m_mode = Mode::kInTableText;
            m_tableTextDirty = false;
            return at;
        case Mode::kInTableText: {
            const std::string_view rest = run.substr(at);
            // Any character other than white space marks the table text dirty, which EndMemory
            // reads.
            if (!m_tableTextDirty && HasTextCharacter(rest, nulIsText)) m_tableTextDirty = true;
            InsertText(rest);
            return end;
        }
        case Mode::kInColumnGroup:
            if (space > 0) {
                InsertText(run.substr(at, space));
                return at + space;
            }
            // Without a colgroup as the current node, other characters are skipped one byte at a
            // time.
            if (!CurrentIs(GUMBO_TAG_COLGROUP)) return at + 1;
            Pop();
            m_mode = Mode::kInTable;
            return at;
        case Mode::kAfterBody:
        case Mode::kAfterAfterBody:
            if (space > 0) {
                // White space after body goes in as body text: the run is cut at its end, so
                // BodyText inserts only that white space. Anything else goes back to in body.
                BodyText(run.substr(0, at + space), at, nulIsText);
                return at + space;
            }
            m_mode = Mode::kInBody;
            return at;
        case Mode::kInFrameset:
        case Mode::kAfterFrameset:
            if (space > 0) {
                InsertText(run.substr(at, space));
                return at + space;
            }
            // Other characters in a frameset are skipped one byte at a time.
            return at + 1;
        case Mode::kAfterAfterFrameset:
            if (space > 0) {
                BodyText(run.substr(0, at + space), at, nulIsText);
                return at + space;
            }
            return at + 1;
    }
    return end;
}
