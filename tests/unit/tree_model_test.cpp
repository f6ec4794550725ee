/*
 * Checks that TreeModel, fed token by token from MarkupTokenizer, makes the same number of
 * elements that gumbo builds for the same page, clones included. It also checks that the model
 * charges at least the memory gumbo's parser peaked at. Follow drives the tokenizer and the model
 * over one shared ParseCost, and ElementsIn counts gumbo's tree. The cases aim at the
 * tree-building rules that make, clone or imply elements: formatting elements, tables, foreign
 * content and text elements.
 */
#include "engine/tree_model.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/html_document.h"
#include "engine/markup_bound.h"
#include "engine/markup_tokens.h"

namespace {

using namespace std::string_literals;

// An element or a template node counts as one, and its children are walked through v.element. The
// document node counts zero and is walked through v.document. Every other node, such as text or a
// comment, counts zero and has no children walked.
uint64_t ElementsIn(const GumboNode* node) {
    uint64_t count = node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
    const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                  : count                           ? &node->v.element.children
                                                                    : nullptr;
    for (unsigned i = 0; children && i < children->length; ++i)
        count += ElementsIn(static_cast<const GumboNode*>(children->data[i]));
    return count;
}

struct Followed {
    uint64_t elements = 0;
    uint64_t memory = 0;
};

// The tokenizer and the model charge the same ParseCost, so its memory after Finish is the total
// for the page.
Followed Follow(const std::string& html) {
    ParseCost cost;
    MarkupTokenizer tokenizer(html, cost);
    TreeModel model(cost);
    for (;;) {
        // The tokenizer needs to know whether the current node is foreign content, because HTML
        // tokenizes some markup, such as CDATA sections, differently there. Only the model knows
        // this, so each token is asked for with the model's answer.
        const MarkupToken token = tokenizer.Next(model.CurrentNodeForeign());
        if (token.kind == MarkupToken::Kind::kEof) break;
        // A token the model refuses fails the test, and the page is printed with the failure.
        EXPECT_TRUE(model.Take(token, tokenizer)) << html;
    }
    // Finish runs once, after the last token and before the counts are read.
    model.Finish();
    return {model.ElementsMade(), cost.Memory()};
}

struct ModelCase {
    const char* name;
    std::string html;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeModelTest : public ::testing::TestWithParam<ModelCase> {};

// The model makes exactly the elements gumbo makes (clones included), and its memory is at least
// what gumbo's allocator counted.
TEST_P(TreeModelTest, MakesTheElementsGumboMakes) {
    const std::string& html = GetParam().html;
    const Followed model = Follow(html);
    // Gumbo parses the same bytes with its default options, and its output is freed once the
    // elements are counted.
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    EXPECT_EQ(model.elements, ElementsIn(output->document));
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    const HtmlDocument document(html);
    // The test stops here if the document's plan does not cover the whole page, because its parser
    // peak would then belong to a shorter input.
    ASSERT_EQ(document.Plan().length, html.size());
    // The model may charge more than gumbo's peak, but never less.
    EXPECT_GE(model.memory, document.ParserPeakBytes());
}

// Cases written with the s suffix hold a NUL byte. Built from a plain const char*, the std::string
// would end at that NUL.
INSTANTIATE_TEST_SUITE_P(
    Markup, TreeModelTest,
    ::testing::Values(
        // The list of active formatting elements: rebuilt, three equal entries at most (equal as
        // gumbo compares them, references decoded), cleared at markers, adopted across blocks.
        ModelCase{"rebuilt_in_paragraphs", "<p><b id=1><i x=2><p>x<p>y<p> <p>\0z"s},
        ModelCase{"three_equal_entries", "<p><b x=1><b x=1><b x=1><b x=1><b x=2><p>x"},
        ModelCase{"equal_once_decoded", "<p><b x=&#49;><b x=1><b X='1'><b x=\"1\" x=2><b x=1><p>x"},
        ModelCase{"markers_of_cells", "<table><td><b>x</td><td>y<i>z</table>w"},
        ModelCase{"adopted_across_a_block", "<b><div></b>x<a><div><div></a>y"},
        ModelCase{"adopted_for_eight_rounds",
                  "<b><div><div><div><div><div><div><div><div><div><div></b>x"},
        ModelCase{"adoption_clones_formatting_between", "<a><b><i><s><u><em><div></a>x"},
        ModelCase{"anchor_closes_anchor", "<a href=1>x<div><a href=2>y"},
        ModelCase{"nobr_in_nobr", "<nobr>a<nobr>b<p>c"},
        // Tables: implied elements, text and formatting foster-parented.
        ModelCase{"implied_table_parts", "<table><td>a<tr><td>b<col><caption>c</table>"},
        ModelCase{"foster_parented", "<table>x<b>y</b><input type=HIDDEN><input>z</table>"},
        ModelCase{"paragraph_before_table_in_quirks", "<p><table><td>x"},
        ModelCase{"paragraph_closed_by_table", "<!DOCTYPE html><p><table><td>x"},
        ModelCase{"select_in_a_cell", "<table><td><select><option>a<td>b</table>"},
        ModelCase{"select_lists",
                  "<select><option>a<optgroup><option>b</optgroup><input></select>"},
        ModelCase{"templates", "<template><tr><td>x</template><template><col></template><p>"},
        // Foreign content: breaking out, integration points, end tags compared as written.
        ModelCase{"svg_broken_out_of", "<svg><g><b>x</b></g></svg>"},
        ModelCase{"mathml_text_integration", "<math><mi><b>y</b></mi><mglyph></math>"},
        ModelCase{"svg_html_integration", "<svg><foreignObject><p>z</svg><svg><title><i>"},
        ModelCase{"annotation_xml_of_html",
                  "<math><annotation-xml encoding=Text/Html><div>w</div></annotation-xml>"},
        ModelCase{"foreign_end_tag_with_attributes", "<svg><g></g x><path/></svg>t"},
        ModelCase{"cdata_in_svg", "<svg><![CDATA[<b>]]></svg>"},
        // Text elements, script escapes and the tokenizer's corners.
        ModelCase{"text_elements",
                  "<title><b></title><textarea>\r\n<i></textarea><style><p></style>"
                  "<xmp><a></xmp><iframe><u></iframe><noembed><s></noembed>"},
        ModelCase{"script_escapes",
                  "<script><!--<script></script>--></script><b>x</b>"
                  "<script>a<!-- </script><i>y"},
        ModelCase{"comments_and_bogus_markup",
                  "<!-- a --!><b><!--><i><!---><?x><u></ x><s></><em>"},
        ModelCase{"unknown_end_tag_closes_unknown", "<x><y></z>t<blink><q></blink>u"},
        ModelCase{"page_ends_in_a_tag", "<b>x<i a=1 b"},
        ModelCase{"white_space_references_in_head", "<head>&#32;&Tab;<meta>\0<p>"s},
        ModelCase{"after_the_body", "<head></head>x</body></html><p>y<!--z-->"},
        ModelCase{"isindex", "<isindex prompt=q action=/a><form><isindex>"},
        ModelCase{"headings_and_lists", "<h1><h2>a</h1><ul><li>b<li>c<dl><dt>d<dd>e</ul>"},
        ModelCase{"ruby", "<ruby>a<rb>b<rt>c<rtc>d<rp>e</ruby>"},
        ModelCase{"paragraph_end_tags_make_paragraphs", "</p></p><b></p>x"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

}  // namespace
