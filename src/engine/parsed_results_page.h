// A results page decoded and parsed once for its reader, and the list of links the reader keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/html_document.h"
#include "engine/page_encoding.h"
#include "engine/results_page.h"

class ParsedResultsPage {
public:
    explicit ParsedResultsPage(const ResultsPage& page);

    const ResultsPage& Page() const { return m_page; }
    // The page's markup in UTF-8, for markers that are searched as text.
    std::string_view Markup() const { return m_markup; }
    bool Holds(std::string_view marker) const { return m_markup.find(marker) != std::string::npos; }
    HtmlElement Root() const { return m_document.Root(); }
    const HtmlDocument& Document() const { return m_document; }

    // The address a link written on this page names (see ResolveLink), or nothing; nothing also
    // for the page itself (an empty link, a fragment), which is no result.
    std::optional<std::string> Resolve(std::string_view link) const;
    // The same for an address taken out of another one, whose query is always UTF-8.
    std::optional<std::string> ResolveUnwrapped(std::string_view url) const;

private:
    std::optional<std::string> NotSelf(std::optional<std::string> url) const;

    const ResultsPage& m_page;
    PageEncoding m_encoding;
    std::string m_markup;
    HtmlDocument m_document;
    std::string m_self;  // the page's own address
};

// Links in page order, each once.
class LinkList {
public:
    void Add(std::optional<std::string> link);
    std::vector<std::string> Take() { return std::move(m_links); }

private:
    std::vector<std::string> m_links;
    std::unordered_set<std::string> m_seen;
};
