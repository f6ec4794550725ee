/*
 * Builds, independently of the sequencer, the URL lists that tests compare the program's requests
 * against. Escaped percent-encodes raw bytes and is used for both code-page-936 and UTF-8 queries.
 * ExpectedSearchUrls nests keyword, then query (the keyword alone and then with each addition),
 * then engine, then page, matching the order the run hands them out. ExpectedEngineUrls spells out
 * the eight pages of one query for one engine kind, in either request profile.
 */
#include "support/expected_search.h"

#include "text/code_page.h"

namespace {

// Every byte is percent-encoded, unreserved ones included, in uppercase hex. For example, "a b"
// becomes "%61%20%62", and a code-page-936 lead byte 0xB0 becomes "%B0".
std::string Escaped(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

}  // namespace

std::vector<std::string> ExpectedSearchUrls(const std::vector<std::string>& keywords,
                                            const std::vector<std::string>& additions, bool baidu,
                                            bool google, size_t from) {
    std::vector<std::string> urls;
    for (size_t k = from; k < keywords.size(); ++k) {
        std::vector<std::string> queries = {keywords[k]};
        // Keyword "k" with additions {"x", "y"} gives the queries "k", "k x" and "k y". Each query
        // yields 8 Baidu URLs and then 8 Google URLs, so 48 URLs with both engines chosen.
        for (const std::string& a : additions) queries.push_back(keywords[k] + " " + a);
        for (const std::string& query : queries) {
            for (int page = 0; baidu && page < 8; ++page)
                urls.push_back("http://www.baidu.com/s?wd=" + Escaped(query) +
                               "&pn=" + std::to_string(page * 100) + "&rn=100");
            for (int page = 0; google && page < 8; ++page)
                urls.push_back(
                    "http://www.google.com.hk/search?q=" + Escaped(Utf8(CString(query))) +
                    "&num=50&hl=zh-CN&start=" + std::to_string(page * 50));
        }
    }
    return urls;
}

std::vector<std::string> ExpectedEngineUrls(const std::string& query, int kind, bool browser) {
    const std::string utf8 = Escaped(Utf8(CString(query)));
    const std::string scheme = browser ? "https://" : "http://";
    std::vector<std::string> urls;
    for (int p = 0; p < 8; ++p) {
        std::string url;
        switch (kind) {
            case 1:
                // In the browser profile Baidu gets UTF-8 with ie=utf-8 at 50 a page (pn 0…350).
                // The classic profile keeps the raw bytes at 100 a page.
                url = browser ? "https://www.baidu.com/s?wd=" + utf8 +
                                    "&pn=" + std::to_string(p * 50) + "&rn=50&ie=utf-8"
                              : "http://www.baidu.com/s?wd=" + Escaped(query) +
                                    "&pn=" + std::to_string(p * 100) + "&rn=100";
                break;
            case 2:
                // In the browser profile Google asks for 10 results a page (start 0…70). The
                // classic profile asks for 50 a page (start 0…350).
                url = browser ? "https://www.google.com.hk/search?q=" + utf8 +
                                    "&hl=zh-CN&num=10&start=" + std::to_string(p * 10)
                              : "http://www.google.com.hk/search?q=" + utf8 +
                                    "&num=50&hl=zh-CN&start=" + std::to_string(p * 50);
                break;
            case 3:
                // Bing's first is the one-based offset of the first result, so it runs 1, 11, …,
                // 71. The so.com and sogou pages below are instead numbered 1 to 8.
                url = scheme + "cn.bing.com/search?q=" + utf8 +
                      "&first=" + std::to_string(p * 10 + 1);
                break;
            case 4:
                url = scheme + "www.so.com/s?q=" + utf8 + "&pn=" + std::to_string(p + 1);
                break;
            case 5:
                url = scheme + "www.sogou.com/web?query=" + utf8 + "&page=" + std::to_string(p + 1);
                break;
        }
        urls.push_back(url);
    }
    return urls;
}
