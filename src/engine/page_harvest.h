// Harvesting one page: its title and every address a reader of it would copy, the way a browser
// shows the page, with no script run and no protection undone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page_charset.h"

struct PageHarvest {
    // The text between the first "<title" (any case), the ">" after it and the next "</title", in
    // UTF-8, as the page writes it (references undecoded); empty without a whole title.
    std::string title;
    // Each address once, in the order of its "@" on the page: ASCII, an internationalised domain
    // in its A-label form. Letter case counts.
    std::vector<std::string> addresses;
    // Addresses the site hid with Cloudflare's e-mail protection: counted, never decoded.
    int protectedAddresses = 0;
};

// The page's bytes read in `charset`. Only the stretches around the places an address can be are
// read as markup; a page without any is scanned at memchr's speed.
PageHarvest HarvestPage(std::string_view body, const PageCharsetDecision& charset);
