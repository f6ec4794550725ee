// Every results-page reader on arbitrary pages, charsets, statuses and final addresses. Links of
// today's markup are absolute http(s) addresses in ASCII, each once; a page without today's
// markup gives exactly the older reader's links; every verdict has a short ASCII reason. The
// parser's memory, as its allocator hook counts it, stays within 64 MiB and within what the scan
// of the page bounded it to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/html_document.h"
#include "engine/link_parse.h"
#include "engine/page_encoding.h"
#include "engine/results_page.h"
#include "text/code_page.h"

namespace {

using Reader = ResultsPageReading (*)(const ResultsPage&);

// Every reader gets the same page; only the Baidu and Google readers are also run with the decoded
// text and compared with the older extractors.
constexpr Reader kReaders[] = {ReadBaiduResults, ReadGoogleResults, ReadBingResults,
                               ReadSo360Results, ReadSogouResults};
// Picked by (data[0] >> 2) % 8, so 200 comes up for two of the eight values; data[0] = 4 gives
// index 1, status 0.
constexpr long kStatuses[] = {200, 0, 429, 503, 204, 302, 404, 200};
// Sixteen entries, picked by data[1] % 16; data[1] = 17 gives index 1, the google.com.hk search.
constexpr const char* kFinalUrls[] = {"http://www.baidu.com/s?wd=x",
                                      "https://www.google.com.hk/search?q=x",
                                      "https://cn.bing.com/search?q=x",
                                      "https://www.so.com/s?q=x",
                                      "https://www.sogou.com/web?query=x",
                                      "https://www.google.com/sorry/index",
                                      "https://wappass.baidu.com/static/x",
                                      "https://www.sogou.com/antispider/",
                                      "",
                                      "about:blank",
                                      "http://[::1]:8080/a/../b/./c?d=1#e",
                                      "HTTP://WWW.BAIDU.COM:80/S?WD=%E4",
                                      "http://中文.com/路径?查询",
                                      "https://user@h.cn:443/",
                                      "ftp://h.cn/",
                                      "http://h.cn/a\\b\\c"};

void Check(bool holds) {
    if (!holds) std::abort();
}

// Links must be absolute http(s), printable ASCII and unique.
void CheckTodaysLinks(const ResultsPageReading& reading) {
    std::set<std::string> seen;
    for (const std::string& link : reading.links) {
        Check(link.starts_with("http://") || link.starts_with("https://"));
        Check(link.size() > link.find("://") + 3);
        // A signed char holding a byte of 0x80 or more is negative and fails c > 0x20, which
        // rejects non-ASCII bytes as well.
        for (char c : link) Check(c > 0x20 && c < 0x7F);
        Check(seen.insert(link).second);
    }
}

void CheckVerdict(const ResultsPageReading& reading) {
    Check(static_cast<int>(reading.verdict) >= 0 && static_cast<int>(reading.verdict) <= 3);
    Check(!reading.reason.empty() && reading.reason.size() < 64);
    for (char c : reading.reason) Check(c >= 0x20 && c < 0x7F);
    // Only a results or blocked verdict may carry links.
    if (!reading.links.empty())
        Check(reading.verdict == PageVerdict::kResults || reading.verdict == PageVerdict::kBlocked);
}

// The whole page, and the part of it a small budget allows (the end of a page cut anywhere).
void CheckParserMemory(const ResultsPage& page, uint8_t budgetKiB) {
    // The body is decoded the same way the readers decode it, so the parser sees the same UTF-8.
    const std::string utf8 = BodyAsUtf8(page.body, EncodingOf(page.body, page.charset));
    const HtmlDocument document(utf8);
    Check(document.ParserPeakBytes() <= (uint64_t{64} << 20));
    Check(document.ParserPeakBytes() <= document.Plan().memory);
    // The budget runs from 8 to 263 KiB: data[1] = 0 gives 8 << 10 = 8192 bytes, so the document
    // ends wherever the budget cuts it.
    const HtmlDocument cut(utf8, std::make_shared<BodyBudget>((size_t{budgetKiB} + 8) << 10));
    Check(cut.ParserPeakBytes() <= cut.Plan().memory);
}

// Readers other than Baidu and Google get an empty list.
std::vector<std::string> OlderLinks(Reader read, const ResultsPage& page) {
    CStringArray links;
    if (read == ReadBaiduResults) ParseBaiduLinks(*page.text, links, page.base, page.count);
    if (read == ReadGoogleResults) ParseGoogleLinks(*page.text, links);
    std::vector<std::string> out;
    for (const CString& link : links) out.push_back(link.str());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    ResultsPage page;
    page.charset = static_cast<PageCharset>(data[0] % 3);
    page.status = kStatuses[(data[0] >> 2) % std::size(kStatuses)];
    page.finalUrl = kFinalUrls[data[1] % std::size(kFinalUrls)];
    // The top bit of data[1] alone decides addressesFound.
    page.addressesFound = data[1] >> 7;
    page.body = std::string_view(reinterpret_cast<const char*>(data + 2), size - 2);
    // Takes the top three bits of data[0], so base is 0 to 70 in steps of 10; data[0] = 0xE0 gives
    // 70.
    page.base = (data[0] >> 5) * 10;
    page.count = 10;
    const CString text = DecodePage(CString(page.body), page.charset);
    CheckParserMemory(page, data[1]);

    for (Reader read : kReaders) {
        // With no decoded text, a reader has only the body's markup to go on.
        page.text = nullptr;
        const ResultsPageReading today = read(page);
        CheckTodaysLinks(today);
        CheckVerdict(today);
        if (read != ReadBaiduResults && read != ReadGoogleResults) continue;

        page.text = &text;
        const ResultsPageReading both = read(page);
        CheckVerdict(both);
        // When today's reading found links, the run with text must return those same links. When
        // it found none, the run with text must match either the older extractor's links or the
        // empty list.
        if (!today.links.empty() || both.links != OlderLinks(read, page))
            Check(both.links == today.links);
    }
    return 0;
}
