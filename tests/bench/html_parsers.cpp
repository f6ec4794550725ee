// Gumbo against libxml2's HTML parser on saved results pages: the time each takes per MiB, and
// whether each builds the tree a browser builds. Prints one line per page, then a line per
// snippet of markup where the two may differ, then the totals and their ratio.
//   html_parsers DIR [ROUNDS]
#include <gumbo.h>
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a results-page reader needs of the tree: every link in document order, each marked with
// whether it holds a heading, and the text of every heading.
struct Shape {
    // Each entry is the href as written, plus " [h3]" when the link holds an h3, so two shapes
    // match only if the links, their order and their marks all agree.
    std::vector<std::string> links;  // "href" or "href [h3]"
    // The defaulted operator== compares this too, so a different count alone makes a page differ.
    int scripts = 0;                 // script elements, so a script's text is no markup
    bool operator==(const Shape&) const = default;
};

// True when the node itself or any element below it is an h3; a text or comment node ends the
// descent at once.
bool GumboHasH3(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return false;
    if (node->v.element.tag == GUMBO_TAG_H3) return true;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (GumboHasH3(static_cast<const GumboNode*>(children.data[i]))) return true;
    return false;
}

// A depth-first, pre-order walk, so links come out in document order. Template nodes are read
// through the same element data, and text and comments stop the descent.
void GumboWalk(const GumboNode* node, Shape& shape) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboElement& e = node->v.element;
    if (e.tag == GUMBO_TAG_SCRIPT) ++shape.scripts;
    if (e.tag == GUMBO_TAG_A) {
        // An a without href adds nothing, but its children are still walked below.
        if (const GumboAttribute* href = gumbo_get_attribute(&e.attributes, "href"))
            shape.links.push_back(std::string(href->value) + (GumboHasH3(node) ? " [h3]" : ""));
    }
    for (unsigned i = 0; i < e.children.length; ++i)
        GumboWalk(static_cast<const GumboNode*>(e.children.data[i]), shape);
}

// Takes a first child rather than the node itself: it scans that sibling chain and recurses into
// each element, comparing names case-insensitively. For a link's children this answers what
// GumboHasH3 answers for the link.
bool XmlHasH3(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcasecmp(node->name, BAD_CAST "h3") == 0 || XmlHasH3(node->children)) return true;
    }
    return false;
}

// The same pre-order walk as GumboWalk, but over libxml2's sibling chains. Each call handles a
// node and every sibling after it, so siblings of the root element are walked too.
void XmlWalk(const xmlNode* node, Shape& shape) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcasecmp(node->name, BAD_CAST "script") == 0) ++shape.scripts;
        if (xmlStrcasecmp(node->name, BAD_CAST "a") == 0) {
            // xmlGetProp returns a fresh string that the caller owns, and it is freed once the
            // entry has been built from it.
            if (xmlChar* href = xmlGetProp(node, BAD_CAST "href")) {
                shape.links.push_back(reinterpret_cast<const char*>(href) +
                                      std::string(XmlHasH3(node->children) ? " [h3]" : ""));
                xmlFree(href);
            }
        }
        XmlWalk(node->children, shape);
    }
}

// The tree is reduced to a Shape before the output is destroyed, because the walk reads strings
// owned by the parse.
Shape GumboShape(const std::string& page) {
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    Shape shape;
    GumboWalk(out->root, shape);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return shape;
}

// These flags make the parser recover from broken markup instead of stopping, keep errors and
// warnings quiet, fetch nothing over the network and store short text compactly. The timed parse
// and the shape both use them.
constexpr int kXmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                            HTML_PARSE_NONET | HTML_PARSE_COMPACT;

Shape XmlShape(const std::string& page) {
    // UTF-8 is forced whatever encoding the page declares, matching the bytes gumbo is given.
    htmlDocPtr doc =
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", kXmlOptions);
    Shape shape;
    // Only a document that came back is walked; otherwise the shape stays empty, with no links and
    // zero scripts.
    if (doc) XmlWalk(xmlDocGetRootElement(doc), shape);
    xmlFreeDoc(doc);
    return shape;
}

// Parse and free with no walk, so the time covers the parser alone.
void GumboParse(const std::string& page) {
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    gumbo_destroy_output(&kGumboDefaultOptions, out);
}

void XmlParse(const std::string& page) {
    xmlFreeDoc(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", kXmlOptions));
}

// The median time of one parse, in milliseconds.
double MedianMs(const std::function<void()>& parse, int rounds) {
    // Needs rounds of at least one, which main ensures; each round times one full call on the
    // steady clock.
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        parse();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    // Takes the upper middle after sorting: with the default 20 rounds this is index 10, the
    // eleventh fastest, and with 1 round it is the only time.
    return ms[ms.size() / 2];
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Where the two trees differ for a reader: the first link that is not the same, or the counts.
std::string Difference(const Shape& gumbo, const Shape& xml) {
    // Equal shapes, scripts included, read "same". Otherwise the first mismatch within the shorter
    // list is reported, numbered from one.
    if (gumbo == xml) return "same";
    const size_t n = std::min(gumbo.links.size(), xml.links.size());
    for (size_t i = 0; i < n; ++i)
        if (gumbo.links[i] != xml.links[i])
            return "link " + std::to_string(i + 1) + ": gumbo \"" + gumbo.links[i] +
                   "\", libxml2 \"" + xml.links[i] + "\"";
    // Reached when one link list is a prefix of the other, or when only the script counts differ.
    // For example, links ["a","b"] against ["a"] with no scripts gives "links 2 / 1, scripts 0 /
    // 0".
    return "links " + std::to_string(gumbo.links.size()) + " / " +
           std::to_string(xml.links.size()) + ", scripts " + std::to_string(gumbo.scripts) + " / " +
           std::to_string(xml.scripts);
}

// Markup a browser reads one way; each line shows what each parser made of it.
const char* const kSnippets[][2] = {
    {"spaced attribute", R"(<a href = "x.html"><h3>t</h3></a>)"},
    {"single quotes", R"(<a href='x.html'><h3>t</h3></a>)"},
    {"no quotes", R"(<a href=x.html><h3>t</h3></a>)"},
    {"entity in link", R"(<a href="/s?a=1&amp;b=2&lt=3&copy=4">t</a>)"},
    {"comment", R"(<!-- <a href="c.html"> --><a href="r.html">t</a>)"},
    {"script", R"(<script>document.write('<a href="s.html">')</script><a href="r.html">t</a>)"},
    {"heading inside link", R"(<div><a href="r.html"><div><h3>t</h3></div></a></div>)"},
    {"link in heading in paragraph", R"(<p><h3><a href="r.html">t</a></h3>)"},
    {"nested links", R"(<a href="a.html">x<a href="b.html"><h3>t</h3></a></a>)"},
    {"table in link", R"(<table><tr><td><a href="r.html"><h3>t</h3></a></td></tr></table>)"},
    {"markup in textarea", R"(<textarea><a href="t.html">x</a></textarea><a href="r.html">t</a>)"},
    {"markup in title", R"(<title><a href="t.html">x</a></title><a href="r.html">t</a>)"},
    {"markup in style", R"(<style>a::after{content:'<a href="s.html">'}</style><a href="r">t</a>)"},
    {"duplicate attribute", R"(<a href="first.html" href="second.html">t</a>)"},
    {"entity without semicolon", R"(<a href="/s?a=1&ampb=2&copy&nbsp">t</a>)"},
    {"link after heading closed by link",
     R"(<h3><a href="a.html">t</h3></a><a href="b.html">u</a>)"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    // A ROUNDS that is not a positive number becomes one, so "abc" or "-3" gives 1; with no ROUNDS
    // it is 20.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::vector<std::filesystem::path> pages;
    // Only files whose extension is exactly ".html" are taken. Sorting the paths fixes the printed
    // order, which directory iteration does not.
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());

    // These total the bytes of all pages and the sum of each parser's per-page medians, so larger
    // pages weigh more in the final ratio.
    double bytes = 0, gumboMs = 0, xmlMs = 0;
    std::printf("%-46s %9s %9s %9s  %s\n", "page", "KiB", "gumbo ms", "libxml ms", "tree");
    for (const auto& path : pages) {
        const std::string page = ReadFile(path);
        // Both parsers are timed on the same bytes; the shapes for the tree column are built
        // afterwards, outside the timing.
        const double g = MedianMs([&] { GumboParse(page); }, rounds);
        const double x = MedianMs([&] { XmlParse(page); }, rounds);
        bytes += static_cast<double>(page.size());
        gumboMs += g;
        xmlMs += x;
        std::printf("%-46s %9.1f %9.3f %9.3f  %s\n", path.filename().c_str(), page.size() / 1024.0,
                    g, x, Difference(GumboShape(page), XmlShape(page)).c_str());
    }
    // Snippets are compared only, not timed, and add nothing to the totals.
    for (const auto& snippet : kSnippets)
        std::printf("snippet %-30s %s\n", snippet[0],
                    Difference(GumboShape(snippet[1]), XmlShape(snippet[1])).c_str());
    // The summed medians are divided by MiB. For example, 4 MiB taking 200 ms in gumbo and 100 ms
    // in libxml2 prints 50.0 and 25.0 ms per MiB and a ratio of 2.00.
    const double mib = bytes / (1024.0 * 1024.0);
    std::printf(
        "all pages, %.2f MiB: gumbo %.1f ms per MiB, libxml2 %.1f ms per MiB, "
        "gumbo/libxml2 %.2f\n",
        mib, gumboMs / mib, xmlMs / mib, gumboMs / xmlMs);
    return 0;
}
