/*
 * Decodes a results page once into UTF-8 markup and a parsed document, then resolves links written
 * on it while rejecting any that name the page itself. The initialisers depend on member order:
 * m_encoding is set before m_markup, which is set before m_document.
 */
#include "engine/parsed_results_page.h"

#include <algorithm>

#include "engine/url_resolve.h"

namespace {

std::string_view WithoutFragment(std::string_view url) {
    return url.substr(0, std::min(url.find('#'), url.size()));
}

}  // namespace

ParsedResultsPage::ParsedResultsPage(const ResultsPage& page)
    : m_page(page),
      m_encoding(EncodingOf(page.body, page.charset)),
      m_markup(BodyAsUtf8(page.body, m_encoding)),
      m_document(m_markup, page.budget),
      m_self(ResolveLink(page.finalUrl, "", m_encoding).value_or("")) {}

std::optional<std::string> ParsedResultsPage::Resolve(std::string_view link) const {
    return NotSelf(ResolveLink(m_page.finalUrl, link, m_encoding));
}

std::optional<std::string> ParsedResultsPage::ResolveUnwrapped(std::string_view url) const {
    return NotSelf(ResolveLink(m_page.finalUrl, url, PageEncoding::kUtf8));
}

std::optional<std::string> ParsedResultsPage::NotSelf(std::optional<std::string> url) const {
    // Fragments are ignored on both sides, so "#top", resolved to the page's address plus "#top",
    // counts as the page.
    if (url && WithoutFragment(*url) == WithoutFragment(m_self)) return std::nullopt;
    return url;
}

void LinkList::Add(std::optional<std::string> link) {
    // A link's first occurrence keeps its place; later duplicates and empty optionals are dropped.
    if (link && m_seen.insert(*link).second) m_links.push_back(std::move(*link));
}
