/*
 * Builds repeatable test input from a seeded Mersenne Twister: a code-page-936 HTML page with a
 * requested number of addresses, or raw random bytes.
 */
#include "support/generated_pages.h"

#include <random>

std::string GenerateGbkPage(size_t bytes, int addresses, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string page =
        "<html><head><meta charset=\"gbk\"><title>\xC1\xAA\xCF\xB5\xCE\xD2\xC3\xC7 "
        "Contact</title></head><body>\r\n";
    // An address follows the first chunk that reaches each multiple of step: 1000 bytes and 3
    // addresses give step 250, so addresses near 250, 500 and 750, numbered 0, 1 and 2 so each is
    // distinct.
    const size_t step = bytes / static_cast<size_t>(addresses + 1);
    size_t nextAddress = step;
    int written = 0;
    // The page grows by whole chunks, so it can end past `bytes` by the last chunk plus the
    // closing tags.
    while (page.size() < bytes) {
        switch (pick(0, 3)) {
            case 0:  // a run of common Chinese characters (GB2312 level 1)
                for (int i = pick(5, 40); i > 0; --i) {
                    page += static_cast<char>(pick(0xB0, 0xD7));
                    page += static_cast<char>(pick(0xA1, 0xF9));
                }
                break;
            case 1:
                page += "<div class=\"item\"><a href=\"http://www.example.cn/page";
                page += std::to_string(pick(1, 99999));
                page += ".html\">";
                break;
            case 2:
                page += "</a></div>\r\n";
                break;
            default:
                page += " Product news, price list and service information. ";
                break;
        }
        if (written < addresses && page.size() >= nextAddress) {
            page += " \xD3\xCA\xCF\xE4: sales" + std::to_string(written) + "@company" +
                    std::to_string(written) + ".com.cn ";
            ++written;
            nextAddress += step;
        }
    }
    page += "</body></html>\r\n";
    return page;
}

std::string RandomBytes(size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(bytes, '\0');
    // Each byte is the low eight bits of one generator output.
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}
