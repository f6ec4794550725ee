// The links of a page a crawl may follow: where each leads and what it says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/html_document.h"
#include "engine/page_encoding.h"

struct PageLink {
    std::string url;   // absolute http or https, as ResolveLink gives it
    std::string text;  // what a reader sees of it: its text, and its images' alt and title
};

// A page is read for at most this many links, each text for at most kMaxLinkTextBytes: enough
// for any menu and footer, and a hostile page of a million links costs no more.
constexpr size_t kMaxPageLinks = 5000;
constexpr size_t kMaxLinkTextBytes = 256;

// The <a href> and <area href> links of a parsed page, in document order, resolved against the
// page's <base href> or its own address `pageUrl`; links to other schemes (mailto:, javascript:)
// and unresolvable ones are left out. A link's text joins its text, the alt and title of images
// in it and its own title and aria-label, so a link that is a picture still says what it is.
std::vector<PageLink> PageLinks(const HtmlDocument& page, std::string_view pageUrl,
                                PageEncoding encoding);
