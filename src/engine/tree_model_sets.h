// The sets of tags gumbo 0.10's tree builder tests elements against, namespaces included as
// gumbo has them (its "special" set, for one, holds no SVG <title>).
#pragma once

#include <gumbo.h>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace tree_sets {

// Bit flags, one per set, so a single tag can belong to several sets at once; CAPTION, for
// example, is in kSpecial, kDefaultBoundary and kThoroughEnd.
enum Set : uint16_t {
    kSpecial = 1 << 0,
    kDefaultBoundary = 1 << 1,  // ends "in scope" (HTML elements)
    kImpliedEnd = 1 << 2,
    kThoroughEnd = 1 << 3,
    kFormatting = 1 << 4,
    kTableContext = 1 << 5,  // where text and elements are foster-parented
};

// Holds one flag word per HTML tag, indexed by the GumboTag value, so a membership test is one
// array read and a mask.
struct Table {
    std::array<uint16_t, GUMBO_TAG_LAST + 1> bits{};
    // ORs the set's bit into each listed tag's word, so a duplicate tag or repeated call changes
    // nothing.
    constexpr void Add(Set set, std::initializer_list<GumboTag> tags) {
        for (GumboTag tag : tags) bits[tag] |= set;
    }
};

// Builds the whole table in a constant expression, so the sets cost nothing at run time.
constexpr Table MakeTable() {
    Table t;
    t.Add(kSpecial,
          {GUMBO_TAG_ADDRESS,    GUMBO_TAG_APPLET,     GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,
           GUMBO_TAG_ASIDE,      GUMBO_TAG_BASE,       GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,
           GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,       GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,
           GUMBO_TAG_CAPTION,    GUMBO_TAG_CENTER,     GUMBO_TAG_COL,      GUMBO_TAG_COLGROUP,
           GUMBO_TAG_MENUITEM,   GUMBO_TAG_DD,         GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,
           GUMBO_TAG_DIV,        GUMBO_TAG_DL,         GUMBO_TAG_DT,       GUMBO_TAG_EMBED,
           GUMBO_TAG_FIELDSET,   GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,   GUMBO_TAG_FOOTER,
           GUMBO_TAG_FORM,       GUMBO_TAG_FRAME,      GUMBO_TAG_FRAMESET, GUMBO_TAG_H1,
           GUMBO_TAG_H2,         GUMBO_TAG_H3,         GUMBO_TAG_H4,       GUMBO_TAG_H5,
           GUMBO_TAG_H6,         GUMBO_TAG_HEAD,       GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,
           GUMBO_TAG_HR,         GUMBO_TAG_HTML,       GUMBO_TAG_IFRAME,   GUMBO_TAG_IMG,
           GUMBO_TAG_INPUT,      GUMBO_TAG_ISINDEX,    GUMBO_TAG_LI,       GUMBO_TAG_LINK,
           GUMBO_TAG_LISTING,    GUMBO_TAG_MARQUEE,    GUMBO_TAG_MENU,     GUMBO_TAG_META,
           GUMBO_TAG_NAV,        GUMBO_TAG_NOEMBED,    GUMBO_TAG_NOFRAMES, GUMBO_TAG_NOSCRIPT,
           GUMBO_TAG_OBJECT,     GUMBO_TAG_OL,         GUMBO_TAG_P,        GUMBO_TAG_PARAM,
           GUMBO_TAG_PLAINTEXT,  GUMBO_TAG_PRE,        GUMBO_TAG_SCRIPT,   GUMBO_TAG_SECTION,
           GUMBO_TAG_SELECT,     GUMBO_TAG_STYLE,      GUMBO_TAG_SUMMARY,  GUMBO_TAG_TABLE,
           GUMBO_TAG_TBODY,      GUMBO_TAG_TD,         GUMBO_TAG_TEMPLATE, GUMBO_TAG_TEXTAREA,
           GUMBO_TAG_TFOOT,      GUMBO_TAG_TH,         GUMBO_TAG_THEAD,    GUMBO_TAG_TITLE,
           GUMBO_TAG_TR,         GUMBO_TAG_UL,         GUMBO_TAG_WBR,      GUMBO_TAG_XMP});
    t.Add(kDefaultBoundary,
          {GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
           GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});
    t.Add(kImpliedEnd,
          {GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP,
           GUMBO_TAG_P, GUMBO_TAG_RP, GUMBO_TAG_RB, GUMBO_TAG_RT, GUMBO_TAG_RTC});
    t.Add(kThoroughEnd, {GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_DD, GUMBO_TAG_DT,
                         GUMBO_TAG_LI, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP, GUMBO_TAG_P,
                         GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC, GUMBO_TAG_TBODY, GUMBO_TAG_TD,
                         GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_HEAD, GUMBO_TAG_TR});
    t.Add(kFormatting, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM,
                        GUMBO_TAG_FONT, GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL,
                        GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});
    t.Add(kTableContext,
          {GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD, GUMBO_TAG_TR});
    return t;
}

// Built at compile time; an out-of-range tag in any list above would fail compilation instead of
// writing past the array.
inline constexpr Table kTable = MakeTable();

// HTML elements only.
inline bool Has(Set set, GumboTag tag) {
    // The bound check keeps tags above GUMBO_TAG_LAST from indexing past the array; they simply
    // belong to no set.
    return tag <= GUMBO_TAG_LAST && (kTable.bits[tag] & set) != 0;
}

// The MathML text integration points: mi, mo, mn, ms and mtext.
inline bool MathIntegration(GumboTag tag) {
    return tag == GUMBO_TAG_MI || tag == GUMBO_TAG_MO || tag == GUMBO_TAG_MN ||
           tag == GUMBO_TAG_MS || tag == GUMBO_TAG_MTEXT;
}

// Any namespace other than HTML and MathML falls to the last line, which accepts only
// foreignObject and desc.
inline bool Special(uint8_t ns, GumboTag tag) {
    if (ns == GUMBO_NAMESPACE_HTML) return Has(kSpecial, tag);
    if (ns == GUMBO_NAMESPACE_MATHML)
        return MathIntegration(tag) || tag == GUMBO_TAG_ANNOTATION_XML;
    return tag == GUMBO_TAG_FOREIGNOBJECT || tag == GUMBO_TAG_DESC;
}

// Scopes, numbered as in TreeModel.
inline bool ScopeBoundary(uint8_t scope, uint8_t ns, GumboTag tag) {
    // The namespace decides which list applies, since the tag values alone are shared across
    // namespaces.
    const bool html = ns == GUMBO_NAMESPACE_HTML;
    // Most elements end no scope: one look at the table settles them.
    if (html && scope <= 3 && !Has(kDefaultBoundary, tag) && tag != GUMBO_TAG_OL &&
        tag != GUMBO_TAG_UL && tag != GUMBO_TAG_BUTTON)
        return false;
    switch (scope) {
        case 1:  // default
        case 2:  // list item
        case 3:  // button
            // The per-scope extras are tested only here. For example, ol in scope 2 returns true,
            // but ol in scope 1 finds no match and returns false.
            if (html)
                return Has(kDefaultBoundary, tag) ||
                       (scope == 2 && (tag == GUMBO_TAG_OL || tag == GUMBO_TAG_UL)) ||
                       (scope == 3 && tag == GUMBO_TAG_BUTTON);
            if (ns == GUMBO_NAMESPACE_MATHML)
                return MathIntegration(tag) || tag == GUMBO_TAG_ANNOTATION_XML;
            // Unlike Special, this list includes title, so an SVG-namespace title ends these three
            // scopes even though it is not special.
            return tag == GUMBO_TAG_FOREIGNOBJECT || tag == GUMBO_TAG_DESC ||
                   tag == GUMBO_TAG_TITLE;
        case 4:  // table
            // Foreign elements never end table scope, whatever their tag.
            return html &&
                   (tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_TEMPLATE);
        case 5:  // select: the elements that do NOT end it
            // Any non-HTML element returns false here, the same as every HTML tag other than
            // optgroup and option.
            return html && (tag == GUMBO_TAG_OPTGROUP || tag == GUMBO_TAG_OPTION);
        case 6:  // anywhere open
            return html && tag == GUMBO_TAG_HTML;
        // Scope 0 and any number above 6 have no boundary, so a search in them would run to the
        // bottom of the stack.
        default:
            return false;
    }
}

// Linear search of a short literal list; an empty list always returns false.
inline bool In(GumboTag tag, std::initializer_list<GumboTag> tags) {
    for (GumboTag t : tags)
        if (t == tag) return true;
    return false;
}

}  // namespace tree_sets
