// The real results pages saved in tests/data/pages, and the links their readers must give.
#pragma once

#include <string>
#include <vector>

#include "engine/results_page.h"
#include "text/cstring.h"

// The bytes of tests/data/pages/<name>; a test fails when the file is missing or empty.
std::string ReadSavedPage(const std::string& name);

struct ExpectedLink {
    std::string link;
    bool organic = false;  // a result every reader must find; otherwise one of the engine's cards
    std::string alternative;  // another link accepted in its place, or empty
};

// tests/data/pages/links/<page without .html>.txt: one link a line, TAB-separated fields.
std::vector<ExpectedLink> ReadExpectedLinks(const std::string& page);

// A results page around `body` as the fetcher hands it over: status 200, its text in code page
// 936 converted from UTF-8 when `charset` says so.
struct SavedResultsPage {
    SavedResultsPage(std::string body, PageCharset charset, std::string finalUrl);
    SavedResultsPage(const SavedResultsPage&) = delete;
    SavedResultsPage& operator=(const SavedResultsPage&) = delete;

    std::string body;
    std::string finalUrl;
    CString text;
    ResultsPage page;
};
