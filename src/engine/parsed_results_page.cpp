#include "engine/parsed_results_page.h"

#include "engine/url_resolve.h"

ParsedResultsPage::ParsedResultsPage(const ResultsPage& page)
    : m_page(page),
      m_encoding(EncodingOf(page.body, page.charset)),
      m_markup(BodyAsUtf8(page.body, m_encoding)),
      m_document(m_markup) {}

std::optional<std::string> ParsedResultsPage::Resolve(std::string_view link) const {
    return ResolveLink(m_page.finalUrl, link, m_encoding);
}

std::optional<std::string> ParsedResultsPage::ResolveUnwrapped(std::string_view url) const {
    return ResolveLink(m_page.finalUrl, url, PageEncoding::kUtf8);
}

void LinkList::Add(std::optional<std::string> link) {
    if (link && m_seen.insert(*link).second) m_links.push_back(std::move(*link));
}
