// Fetching a results page: the text the harvest reads, and beside it what the page's reader needs:
// the status of any answer, the final URL, the body as sent and its charset.
#include <gtest/gtest.h>

#include <string>

#include "engine/fetch_page.h"
#include "support/gbk_literals.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"

namespace {

// "中文" in both encodings.
const std::string kUtf8Text = Hex("E4 B8 AD E6 96 87");
const std::string kGbkText = Hex("D6 D0 CE C4");
const std::string kUtf8Head = "<head><meta charset=utf-8><title>t</title></head>";
// Upper-case tags, the title before the meta tag and a quoted charset: the charset is still found
// in the head section.
const std::string kTitleFirst = "<HEAD><TITLE>t</TITLE><meta charset=\"UTF-8\"></HEAD>";
// Same layout as in the FetchPage tests: NULs at indexes 2 and 1026, and the first 1024-byte block
// ends right before "ef", so the text is "abef".
const std::string kNulBody = "ab" + std::string(1, '\0') + "cd" + std::string(1019, 'x') + "ef" +
                             std::string(1, '\0') + "gh";

// status, body (the bytes as sent) and charset describe the answer for the page's reader; text is
// what FetchPage would give for the same URL; name becomes the test's suffix.
struct ResultsAnswerCase {
    const char* name;
    std::string answer;
    long status;
    std::string body;
    PageCharset charset;
    std::string text;
};

class FetchResultsPageTest : public ::testing::TestWithParam<ResultsAnswerCase> {
protected:
    ScopedProxyEnv m_env;  // straight to loopback
};

// No case redirects, so finalUrl must equal the URL asked for. The last check fetches again with
// FetchPage on the same server, so the harvest's text can never drift from the page fetch.
TEST_P(FetchResultsPageTest, KeepsTheAnswerBesideTheTextFetchPageGives) {
    const ResultsAnswerCase& c = GetParam();
    LoopbackServer server(AnswerWith(c.answer));
    server.Start();
    const std::string url = server.Url("/s?wd=x");
    const FetchedResultsPage page = FetchResultsPage(url);
    EXPECT_EQ(page.status, c.status);
    EXPECT_EQ(page.body, c.body);
    EXPECT_EQ(page.charset, c.charset);
    EXPECT_EQ(page.text.str(), c.text);
    EXPECT_EQ(page.finalUrl, url);
    EXPECT_EQ(page.text, FetchPage(url, "GET", nullptr, 0, nullptr, 80));
}

// Where nothing names a charset and the bytes read as UTF-8, as plain ASCII with a NUL does,
// charset is kUtf8. An empty body or a reply that is no HTTP also reports kUtf8, with status 0 for
// the latter.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchResultsPageTest,
    ::testing::Values(
        ResultsAnswerCase{"utf8_page",
                          HttpAnswer(200, "Content-Type: text/html; charset=UTF-8\r\n", kUtf8Text),
                          200, kUtf8Text, PageCharset::kUtf8, kGbkText},
        ResultsAnswerCase{"gbk_page",
                          HttpAnswer(200, "Content-Type: text/html; charset=gbk\r\n", kGbkText),
                          200, kGbkText, PageCharset::kAnsi, kGbkText},
        ResultsAnswerCase{"charset_of_the_head_section",
                          HttpAnswer(200, "Content-Type: text/html\r\n", kUtf8Head + kUtf8Text),
                          200, kUtf8Head + kUtf8Text, PageCharset::kUtf8, kUtf8Head + kGbkText},
        // Bytes that are no UTF-8 are read as GB18030 when nothing names a charset.
        ResultsAnswerCase{"charset_from_the_bytes", HttpAnswer(200, "", kGbkText), 200, kGbkText,
                          PageCharset::kAnsi, kGbkText},
        ResultsAnswerCase{"meta_after_the_title",
                          HttpAnswer(200, "Content-Type: text/html\r\n", kTitleFirst + kUtf8Text),
                          200, kTitleFirst + kUtf8Text, PageCharset::kUtf8, kTitleFirst + kGbkText},
        // The reader sees every byte; the harvest's text drops what follows a NUL in its block.
        ResultsAnswerCase{"nul_in_the_body", HttpAnswer(200, "", kNulBody), 200, kNulBody,
                          PageCharset::kUtf8, "abef"},
        // A block page answered with an error status is read, but harvested as no text.
        ResultsAnswerCase{"too_many_requests",
                          HttpAnswer(429, "Content-Type: text/html; charset=utf-8\r\n",
                                     "unusual traffic " + kUtf8Text),
                          429, "unusual traffic " + kUtf8Text, PageCharset::kUtf8, ""},
        ResultsAnswerCase{"not_found_empty", HttpAnswer(404, "", ""), 404, "", PageCharset::kUtf8,
                          ""},
        ResultsAnswerCase{"garbage_instead_of_http", "SSH-2.0-OpenSSH_9.2\r\n", 0, "",
                          PageCharset::kUtf8, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class FetchResultsPageRequestTest : public ::testing::Test {
protected:
    ScopedProxyEnv m_env;
};

// Both requests go to one server so their method, target and header lines can be compared
// directly: a results fetch must look on the wire exactly like a page fetch.
TEST_F(FetchResultsPageRequestTest, AsksExactlyAsFetchPageDoes) {
    LoopbackServer server(AnswerWith(HttpAnswer(200, "", "ok")));
    server.Start();
    // The percent-encoded query must arrive unchanged in both requests, with no second round of
    // encoding.
    const std::string url = server.Url("/s?wd=%D6%D0&pn=0");
    EXPECT_EQ(FetchResultsPage(url).text, "ok");
    EXPECT_EQ(FetchPage(url, "GET", nullptr, 0, nullptr, 80), "ok");
    ASSERT_EQ(server.requestCount(), 2);
    const LoopbackRequest results = server.requests()[0];
    const LoopbackRequest plain = server.requests()[1];
    EXPECT_EQ(results.method, plain.method);
    EXPECT_EQ(results.target, plain.target);
    EXPECT_EQ(results.version, "HTTP/1.0");
    EXPECT_EQ(results.headers, plain.headers);
}

// The 302 leads to a 429 page. finalUrl names the redirection's target, and the error page's body
// is kept for the reader while the harvest's text stays empty.
TEST_F(FetchResultsPageRequestTest, FinalUrlIsWhereTheRedirectionsEnded) {
    LoopbackServer server([](const LoopbackRequest& request, LoopbackConnection& connection) {
        if (request.target == "/s?wd=x")
            connection.Send(HttpAnswer(302, "Location: /sorry/index?continue=1\r\n", ""));
        else
            connection.Send(HttpAnswer(429, "", "<form id=\"captcha-form\">"));
    });
    server.Start();
    const FetchedResultsPage page = FetchResultsPage(server.Url("/s?wd=x"));
    EXPECT_EQ(page.finalUrl, server.Url("/sorry/index?continue=1"));
    EXPECT_EQ(page.status, 429);
    EXPECT_EQ(page.body, "<form id=\"captcha-form\">");
    EXPECT_EQ(page.text, "");
}

TEST_F(FetchResultsPageRequestTest, NothingArrivedKeepsTheUrlAskedFor) {
    FetchOptions options;
    // A connect bound of 2 s keeps the test short should the connect not be refused at once.
    options.connectTimeoutSeconds = 2;
    // Port 1 of loopback: nobody listens there.
    const FetchedResultsPage page = FetchResultsPage("http://127.0.0.1:1/s?wd=x", options);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.finalUrl, "http://127.0.0.1:1/s?wd=x");
    EXPECT_EQ(page.body, "");
    EXPECT_EQ(page.text, "");
    // A link that names no page is not asked for at all.
    EXPECT_EQ(FetchResultsPage("ftp://127.0.0.1/x").status, 0);
}

// An error page without end is cut at the cap like any body.
TEST_F(FetchResultsPageRequestTest, BodyOfAnyStatusStopsAtTheSizeCap) {
    // The status line ends the head at once, then an error body arrives without end in 64 KiB
    // chunks.
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& connection) {
        if (!connection.Send("HTTP/1.0 503 Service Unavailable\r\n\r\n")) return;
        const std::string chunk(64 * 1024, 'z');
        while (connection.Send(chunk)) {
        }
    });
    server.Start();
    FetchOptions options;
    // A 1 MiB cap: the 503 body is cut at exactly 1 << 20 bytes of "z", as a 2xx body would be.
    options.maxBodyBytes = 1 << 20;
    const FetchedResultsPage page = FetchResultsPage(server.Url("/s"), options);
    EXPECT_EQ(page.status, 503);
    EXPECT_EQ(page.body, std::string(1 << 20, 'z'));
    EXPECT_EQ(page.text, "");
}

}  // namespace
