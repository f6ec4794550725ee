// Where a page may hold an address: every "@" and each way of writing one that a browser or a
// script turns into "@", found at the speed of memchr; and the addresses a site's Cloudflare
// protection hides.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct PageAnchors {
    // Offsets of "@", "&#64;" (and every other numeric reference to it), "&commat;", "%40",
    // "\u0040" and "\x40", ascending.
    std::vector<uint32_t> at;
    // Distinct Cloudflare-protected addresses: data-cfemail values and
    // /cdn-cgi/l/email-protection#… links.
    int protectedAddresses = 0;
};

// The anchors of a page in UTF-8, or in GB18030 (`gb18030`), where a byte of the value of "@" or
// "\" may be the second byte of a character and is then none.
PageAnchors FindAnchors(std::string_view page, bool gb18030);
