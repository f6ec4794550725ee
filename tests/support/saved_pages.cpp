/*
 * Loads saved pages and their expected links from the test data folder, and wraps a page's bytes
 * as the ResultsPage a reader takes.
 */
#include "support/saved_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/page_charset.h"

namespace {

std::string PagesDir() {
    return std::string(VELMORA_TEST_DATA_DIR) + "/pages/";
}

}  // namespace

std::string ReadSavedPage(const std::string& name) {
    std::ifstream in(PagesDir() + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A missing file reads as empty; the test is marked failed but still receives the empty
    // string.
    EXPECT_FALSE(bytes.str().empty()) << "missing saved page " << name;
    return bytes.str();
}

std::vector<ExpectedLink> ReadExpectedLinks(const std::string& page) {
    // Without ".html" in the name, rfind gives npos and the whole name is the stem.
    const std::string stem = page.substr(0, page.rfind(".html"));
    std::ifstream in(PagesDir() + "links/" + stem + ".txt", std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "missing links of " << page;
    std::vector<ExpectedLink> links;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // Short lines get empty fields: a line holding only a link is non-organic with no
        // alternative, and only the exact word "organic" counts.
        fields.resize(3);
        links.push_back({fields[0], fields[1] == "organic", fields[2]});
    }
    return links;
}

SavedResultsPage::SavedResultsPage(std::string bytes, PageCharset charset, std::string url)
    : body(std::move(bytes)), finalUrl(std::move(url)), text(DecodePage(CString(body), charset)) {
    page.body = body;
    page.charset = charset;
    page.finalUrl = finalUrl;
    page.status = 200;
    page.text = &text;
    page.count = 10;
}
