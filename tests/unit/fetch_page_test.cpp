/*
 * Runs FetchPage against loopback servers that each play a scripted answer, and checks the text it
 * returns: the body in code page 936, or empty text when the transfer failed or the status was not
 * 2xx. The cases cover how the charset is chosen, what the request looks like on the wire,
 * redirections, and servers that stall, trickle, reset or never stop. They also cover proxies
 * taken from the environment, HTTPS with and without a trusted certificate, and many threads at
 * once. Each fixture holds a ScopedProxyEnv, so the machine's proxy variables cannot reroute the
 * loopback fetches.
 */
#include "engine/fetch_page.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/gbk_literals.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"
#include "support/tls_loopback_server.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// "中文" in both encodings.
const std::string kUtf8Text = Hex("E4 B8 AD E6 96 87");
// Most cases expect kGbkText where the server sent kUtf8Text, because FetchPage hands back its
// text in code page 936.
const std::string kGbkText = Hex("D6 D0 CE C4");

// A plain GET with no body and no extra header lines. The 80 is only the port for links that name
// none, as PortArgumentServesLinksWithoutAPortOfTheirOwn shows, so it does not touch loopback URLs
// that carry their port.
CString Get(const std::string& url, const FetchOptions& options = FetchOptions()) {
    return FetchPage(url, "GET", nullptr, 0, nullptr, 80, options);
}

// Measured on the steady clock, so a change of the system time cannot pass or fail the timing
// checks.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every fetch of these tests goes straight to loopback, whatever the machine's proxy settings.
class FetchPageTest : public ::testing::Test {
protected:
    ScopedProxyEnv m_env;
};

// ---- what an answer becomes ---------------------------------------------------------------------

struct AnswerCase {
    // name becomes the test's suffix; answer is the raw bytes the server writes, status line and
    // head included; expected is the text FetchPage must give.
    const char* name;
    std::string answer;
    std::string expected;
};

class FetchAnswerTest : public FetchPageTest, public ::testing::WithParamInterface<AnswerCase> {};

// Each case starts its own server, so no request count or connection carries over from one answer
// to the next.
TEST_P(FetchAnswerTest, GivesTheBodyInCodePage936) {
    LoopbackServer server(AnswerWith(GetParam().answer));
    server.Start();
    EXPECT_EQ(Get(server.Url("/page")).str(), GetParam().expected);
}

// Every byte but NUL, as in an image or an archive.
const std::string kBinary = [] {
    // Eight rounds of bytes 1 to 255 give 8 × 255 = 2040 bytes, more than one 1024-byte block, so
    // a body treated block by block would still have to come back whole.
    std::string bytes;
    for (int round = 0; round < 8; ++round)
        for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}();

// A head that names UTF-8 only through a meta tag, for answers whose Content-Type carries no
// charset.
const std::string kUtf8Head = "<head><meta charset=utf-8><title>t</title></head>";
// "ab", a NUL at index 2, "cd", then 1019 "x", so the first 1024-byte block ends right before "ef"
// (2 + 1 + 2 + 1019 = 1024). A second NUL follows "ef". Each NUL drops the rest of its own block,
// so "cd", the x's and "gh" go, leaving "abef".
const std::string kNulBody = "ab" + std::string(1, '\0') + "cd" + std::string(1019, 'x') + "ef" +
                             std::string(1, '\0') + "gh";

// Statuses outside 2xx and a reply that is no HTTP give empty text even when a body came. A body
// whose Content-Type names no text charset is kept byte for byte. In a page called UTF-8, bytes
// that start no well-formed sequence turn into "?" while the ASCII between them stays.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchAnswerTest,
    ::testing::Values(
        AnswerCase{"gbk_page_unchanged",
                   HttpAnswer(200, "Content-Type: text/html; charset=GBK\r\n", kGbkText), kGbkText},
        AnswerCase{"utf8_page_converted",
                   HttpAnswer(200, "Content-Type: text/html; charset=UTF-8\r\n", kUtf8Text),
                   kGbkText},
        AnswerCase{"utf8_without_hyphen_converted",
                   HttpAnswer(200, "Content-Type: text/html; charset=utf8\r\n", kUtf8Text),
                   kGbkText},
        // The charset parameter counts, not a charset mentioned after it.
        AnswerCase{
            "charset_parameter_counts",
            HttpAnswer(200, "Content-Type: text/html; charset=gb2312; q=utf-8\r\n", kUtf8Text),
            kUtf8Text},
        AnswerCase{"head_section_decides_without_charset",
                   HttpAnswer(200, "Content-Type: text/html\r\n", kUtf8Head + kUtf8Text),
                   kUtf8Head + kGbkText},
        AnswerCase{
            "header_decides_before_head_section",
            HttpAnswer(200, "Content-Type: text/html; charset=gbk\r\n", kUtf8Head + kGbkText),
            kUtf8Head + kGbkText},
        AnswerCase{
            "long_content_type_read",
            HttpAnswer(200,
                       "Content-Type: text/html; charset=utf-8; " + std::string(80, 'p') + "\r\n",
                       kUtf8Text),
            kGbkText},
        AnswerCase{"other_2xx_status", HttpAnswer(203, "", "fine"), "fine"},
        AnswerCase{"end_marked_by_close", HttpAnswer(200, "", "no length", false), "no length"},
        // The NUL at byte 2 drops the rest of the first 1024 bytes, not what follows them.
        AnswerCase{"nul_ends_only_its_block", HttpAnswer(200, "", kNulBody), "abef"},
        AnswerCase{"empty_body", HttpAnswer(200, "Content-Type: text/html\r\n", ""), ""},
        AnswerCase{"not_found", HttpAnswer(404, "", "missing page"), ""},
        AnswerCase{"server_error", HttpAnswer(500, "", "broken"), ""},
        AnswerCase{"garbage_instead_of_http", "SSH-2.0-OpenSSH_9.2\r\n", ""},
        // A malformed sequence becomes one "?" for its longest well-formed beginning.
        AnswerCase{"invalid_utf8",
                   HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n",
                              "a" + Hex("C3 28 E4 B8") + kUtf8Text),
                   "a?(?" + kGbkText},
        // Undefined pairs and a lead byte at the end stay as they came: the harvest reads bytes.
        AnswerCase{"invalid_gbk",
                   HttpAnswer(200, "Content-Type: text/html; charset=gbk\r\n",
                              "x" + Hex("A1 40 FF FF") + "y" + Hex("D6")),
                   "x" + Hex("A1 40 FF FF") + "y" + Hex("D6")},
        AnswerCase{"binary_without_nul", HttpAnswer(200, "Content-Type: image/png\r\n", kBinary),
                   kBinary},
        AnswerCase{"binary_called_utf8",
                   HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n",
                              Hex("89 50 4E 47 FF FE 41")),
                   "?PNG??A"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the request ------------------------------------------------------------------------------

TEST_F(FetchPageTest, SendsAnHttp10GetWithAgentAndAccept) {
    // A single answer for every request, so the test can look at the one request that arrived.
    LoopbackServer server(AnswerWith(HttpAnswer(200, "", "ok")));
    server.Start();
    // The fragment is not sent, unsafe bytes are percent-encoded, the query stays.
    EXPECT_EQ(Get(server.Url("/a b/\xD6\xD0?wd=x&pn=0#top")), "ok");
    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.0");
    // The space becomes %20 and the two high bytes are percent-encoded as they are, without any
    // re-encoding of the path; "#top" is cut before sending.
    EXPECT_EQ(request.target, "/a%20b/%D6%D0?wd=x&pn=0");
    EXPECT_EQ(request.Header("user-agent"),
              "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)");
    EXPECT_EQ(request.Header("accept"), "*/*");
    // The Host header carries the port because the URL names one.
    EXPECT_EQ(request.Header("host"), "127.0.0.1:" + std::to_string(server.port()));
}

// The links cover three forms that have no port of their own: no scheme, an upper-case scheme, and
// a bare host with no path. Each must reach the server through the port argument, so the scheme is
// matched without regard to case and a missing one still gives an HTTP fetch.
TEST_F(FetchPageTest, PortArgumentServesLinksWithoutAPortOfTheirOwn) {
    LoopbackServer server(AnswerWith(HttpAnswer(200, "", "ok")));
    server.Start();
    for (const char* url : {"127.0.0.1/x", "HTTP://127.0.0.1/x", "127.0.0.1"})
        EXPECT_EQ(FetchPage(url, "GET", nullptr, 0, nullptr, server.port()), "ok") << url;
}

// The header argument is split at CRLF. The middle line holds a lone CR, and it is dropped whole:
// neither X-Bad nor the text after the CR reaches the server, while X-One and X-Two around it do.
TEST_F(FetchPageTest, PassesVerbBodyAndHeaderLinesButNoSmuggledLine) {
    LoopbackServer server(AnswerWith(HttpAnswer(200, "", "posted")));
    server.Start();
    const char data[] = "a=1&b=2";
    // 7 is the length of data without its terminating NUL, so exactly "a=1&b=2" goes out as the
    // body.
    EXPECT_EQ(FetchPage(server.Url("/form"), "POST", data, 7,
                        "X-One: 1\r\nX-Bad: 1\rInjected: 2\r\nX-Two: 2", 80),
              "posted");
    // A verb that is no token would rewrite the request line: nothing is sent.
    EXPECT_EQ(FetchPage(server.Url("/"), "GET /other HTTP/1.0\r\n", nullptr, 0, nullptr, 80), "");
    // Only the POST reached the server; the call with the bad verb made no request at all.
    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "a=1&b=2");
    EXPECT_EQ(request.Header("x-one"), "1");
    EXPECT_EQ(request.Header("x-two"), "2");
    EXPECT_EQ(request.Header("x-bad"), "");
    EXPECT_EQ(request.Header("injected"), "");
}

TEST_F(FetchPageTest, NothingListeningGivesEmptyText) {
    // Binding to port 0 lets the system pick a free loopback port, which getsockname then reads.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    // The socket never listened, so a connect to that port is refused at once instead of waiting
    // for the connect bound.
    close(fd);  // the port is free and nobody listens on it
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"), "");
}

// ---- redirections ---------------------------------------------------------------------------

// "/hops/N" sends the client on to "/hops/N-1"; "/hops/0" is the page.
LoopbackScript HopScript() {
    return [](const LoopbackRequest& request, LoopbackConnection& connection) {
        // atoi reads the number after the last "/", so "/hops/10" needs ten redirections before
        // the page.
        int left = std::atoi(request.target.substr(request.target.rfind('/') + 1).c_str());
        if (left == 0)
            connection.Send(
                HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n", kUtf8Text));
        else
            connection.Send(
                HttpAnswer(302, "Location: /hops/" + std::to_string(left - 1) + "\r\n", "moved"));
    };
}

// "/hops/10" reaches the page after exactly ten redirections. "/hops/11" would need an eleventh,
// so it ends empty. The request count adds up to 22: eleven for the first fetch (10 down to 0) and
// eleven for the second (11 down to 1); the redirection to "/hops/0" is never followed.
TEST_F(FetchPageTest, FollowsAtMostTenRedirections) {
    LoopbackServer server(HopScript());
    server.Start();
    EXPECT_EQ(Get(server.Url("/hops/10")), kGbkText);  // the final answer's charset counts
    EXPECT_EQ(Get(server.Url("/hops/11")), "");
    EXPECT_EQ(server.requestCount(), 11 + 11);
}

// A Location that points back at itself is followed ten times, so the server sees the first
// request plus ten more, 11 in all, well within the time bound.
TEST_F(FetchPageTest, RedirectLoopEndsWithEmptyText) {
    LoopbackServer server(AnswerWith(HttpAnswer(301, "Location: /loop\r\n", "")));
    server.Start();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Get(server.Url("/loop")), "");
    EXPECT_LT(SecondsSince(start), 8.0);
    EXPECT_EQ(server.requestCount(), 11);
}

// A Location with a scheme other than the web's is not followed. The fetch ends with empty text
// instead of reading a file or speaking another protocol to the server.
TEST_F(FetchPageTest, RedirectionToAnotherSchemeGivesEmptyText) {
    for (const char* target :
         {"ftp://127.0.0.1/file", "file:///etc/hostname", "dict://127.0.0.1/"}) {
        LoopbackServer server(
            AnswerWith(HttpAnswer(302, std::string("Location: ") + target + "\r\n", "")));
        server.Start();
        EXPECT_EQ(Get(server.Url("/")), "") << target;
    }
}

// ---- servers that misbehave -----------------------------------------------------------------

const std::string kPart(3000, 'p');

// Bounds short enough for tests; the defaults are checked on their own. libcurl averages the
// speed over the last few seconds, so a limit far above what a stalled part gives makes a stall
// count at once, while a loopback transfer that moves is much faster still.
FetchOptions QuickBounds() {
    FetchOptions options;
    options.lowSpeedLimitBytes = 100000;
    options.lowSpeedTimeSeconds = 1;
    options.totalTimeoutSeconds = 10;
    // A connect bound of 2 s keeps an unreachable server from holding a test for the default 15 s.
    options.connectTimeoutSeconds = 2;
    return options;
}

// script plays the server's side of one connection once the request has been read; name becomes
// the test's suffix.
struct CutShortCase {
    const char* name;
    LoopbackScript script;
};

class FetchCutShortTest : public FetchPageTest,
                          public ::testing::WithParamInterface<CutShortCase> {};

// The part that arrived is kept and used like a complete page: here it is all "p".
TEST_P(FetchCutShortTest, KeepsWhatArrived) {
    // The 8 s bound is below totalTimeoutSeconds of 10, so a pass shows that the reset, the close
    // or the low-speed bound ended the transfer, not the overall one.
    LoopbackServer server(GetParam().script);
    server.Start();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Get(server.Url("/"), QuickBounds()), kPart);
    EXPECT_LT(SecondsSince(start), 8.0);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FetchCutShortTest,
    ::testing::Values(
        CutShortCase{"reset_mid_body",
                     [](const LoopbackRequest&, LoopbackConnection& c) {
                         // Content-Length promises 10000 bytes but only 3000 come, so the transfer
                         // ends short of its length and the part is still kept.
                         c.Send("HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n" + kPart);
                         c.Pause(milliseconds(200));  // let the part be read before the reset
                         c.Reset();
                     }},
        CutShortCase{"closed_mid_body",
                     [](const LoopbackRequest&, LoopbackConnection& c) {
                         // The script ends right after the send, leaving 7000 of the promised
                         // bytes unsent when the connection goes.
                         c.Send("HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n" + kPart);
                     }},
        CutShortCase{"stalls_mid_body",  // the low-speed bound ends it
                     [](const LoopbackRequest&, LoopbackConnection& c) {
                         // Without a Content-Length only a close would end this body, so the 60 s
                         // pause can only be ended by the low-speed bound.
                         c.Send("HTTP/1.0 200 OK\r\n\r\n" + kPart);
                         c.Pause(milliseconds(60000));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The server takes the request and never answers. With no head at all there is no page to keep, so
// the low-speed bound ends the wait with empty text.
TEST_F(FetchPageTest, ServerSilentAfterConnectingGivesEmptyText) {
    LoopbackServer server(
        [](const LoopbackRequest&, LoopbackConnection& c) { c.Pause(milliseconds(60000)); });
    server.Start();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Get(server.Url("/"), QuickBounds()), "");
    EXPECT_LT(SecondsSince(start), 8.0);
}

// Fast enough for the low-speed bound, never done: the overall bound ends it.
TEST_F(FetchPageTest, TrickleIsCutByTheOverallBound) {
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        // Send and Pause return false once the client has gone, which ends the loop and with it
        // the script.
        if (!c.Send("HTTP/1.0 200 OK\r\n\r\n")) return;
        while (c.Send(std::string(100, 't')) && c.Pause(milliseconds(20))) {
        }
    });
    server.Start();
    FetchOptions options = QuickBounds();
    options.lowSpeedLimitBytes = 10;
    // 100 bytes every 20 ms is about 5000 bytes a second, far above the limit of 10, so only the
    // overall bound of 1 s can end the transfer. What arrived by then is kept as the page.
    options.totalTimeoutSeconds = 1;
    const Clock::time_point start = Clock::now();
    CString page = Get(server.Url("/"), options);
    EXPECT_LT(SecondsSince(start), 8.0);
    EXPECT_GT(page.GetLength(), 0);
    EXPECT_EQ(page.str(), std::string(page.str().size(), 't'));
}

// Below the low-speed limit of the defaults (10 bytes a second) for longer than its time: cut
// there, with what arrived kept.
TEST_F(FetchPageTest, TrickleOfAByteASecondIsCutByTheLowSpeedBound) {
    // One byte a second stays under the default limit of 10 bytes a second. After the low-speed
    // time of 2 s the transfer is cut, long before QuickBounds' overall bound of 10 s.
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        if (!c.Send("HTTP/1.0 200 OK\r\n\r\n")) return;
        while (c.Send("t") && c.Pause(milliseconds(1000))) {
        }
    });
    server.Start();
    FetchOptions options = QuickBounds();
    options.lowSpeedLimitBytes = FetchOptions().lowSpeedLimitBytes;
    options.lowSpeedTimeSeconds = 2;
    const Clock::time_point start = Clock::now();
    CString page = Get(server.Url("/"), options);
    EXPECT_LT(SecondsSince(start), 8.0);
    EXPECT_GT(page.GetLength(), 0);
    EXPECT_EQ(page.str(), std::string(page.str().size(), 't'));
}

// The one test with the default cap: exactly 16 MiB come back, the rest is never read.
TEST_F(FetchPageTest, EndlessBodyStopsAtTheSizeCap) {
    // Unending 64 KiB chunks. The client keeps exactly the cap, 16u << 20 bytes (16 MiB), and
    // stops reading there. The body is called UTF-8 but is all ASCII "e", so the converted text
    // keeps the length of the bytes.
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        if (!c.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n")) return;
        const std::string chunk(65536, 'e');
        while (c.Send(chunk)) {
        }
    });
    server.Start();
    FetchOptions options = QuickBounds();
    options.maxBodyBytes = FetchOptions().maxBodyBytes;
    const CString page = Get(server.Url("/"), options);
    EXPECT_EQ(page.view().size(), 16u << 20);
    EXPECT_EQ(page.view().find_first_not_of('e'), std::string_view::npos);
}

// Header lines that never end are refused by libcurl's own bound on the size of a head.
TEST_F(FetchPageTest, EndlessHeaderLinesGiveEmptyText) {
    // No blank line ever ends the head, so no body starts. Ending within 8 s, below QuickBounds'
    // overall 10 s, shows that the refusal of the oversized head ended the fetch.
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        if (!c.Send("HTTP/1.0 200 OK\r\n")) return;
        const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
        while (c.Send(line)) {
        }
    });
    server.Start();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Get(server.Url("/"), QuickBounds()), "");
    EXPECT_LT(SecondsSince(start), 8.0);
}

// Every fetch without options of its own runs with these bounds. The byte-a-second trickle test
// takes its lowSpeedLimitBytes from here, and the size-cap test takes maxBodyBytes.
TEST(FetchOptionsTest, DefaultBoundsAreThoseOfEveryRun) {
    const FetchOptions options;
    EXPECT_EQ(options.abort, nullptr);
    EXPECT_EQ(options.caFile, "");
    EXPECT_EQ(options.connectTimeoutSeconds, 15);
    EXPECT_EQ(options.lowSpeedLimitBytes, 10);
    EXPECT_EQ(options.lowSpeedTimeSeconds, 30);
    EXPECT_EQ(options.totalTimeoutSeconds, 120);
    EXPECT_EQ(options.maxRedirects, 10);
    EXPECT_EQ(options.maxBodyBytes, 16u * 1024 * 1024);
}

// ---- proxies ----------------------------------------------------------------------------------

// A proxy that knows one page of one named host, which no resolver knows.
LoopbackScript NamedHostProxy() {
    // A proxied request carries the absolute URL as its target and the named host in Host.
    // Anything else gets a 404, which FetchPage turns into empty text. No resolver knows the host,
    // so its page can only come through this proxy.
    return [](const LoopbackRequest& request, LoopbackConnection& connection) {
        if (request.target == "http://pages.velmora.test/contact.html" &&
            request.Header("host") == "pages.velmora.test")
            connection.Send(
                HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n", kUtf8Text));
        else
            connection.Send(HttpAnswer(404, "", ""));
    };
}

TEST(FetchPageProxyTest, UsesTheProxyOfTheEnvironment) {
    LoopbackServer proxy(NamedHostProxy());
    ScopedProxyEnv env(proxy.Url(""));  // before any thread runs
    proxy.Start();
    // The link with a scheme and the one without both reach the proxy as the same absolute URL, so
    // both give the converted page and the proxy counts two requests.
    EXPECT_EQ(Get("http://pages.velmora.test/contact.html"), kGbkText);
    EXPECT_EQ(Get("pages.velmora.test/contact.html"), kGbkText);
    EXPECT_EQ(proxy.requestCount(), 2);
}

TEST(FetchPageProxyTest, NoProxyListGoesDirect) {
    LoopbackServer proxy(NamedHostProxy());
    LoopbackServer direct(AnswerWith(HttpAnswer(200, "", "direct")));
    ScopedProxyEnv env(proxy.Url(""), "", "127.0.0.1");
    proxy.Start();
    direct.Start();
    EXPECT_EQ(Get(direct.Url("/")), "direct");
    EXPECT_EQ(proxy.requestCount(), 0);
}

// ---- HTTPS ----------------------------------------------------------------------------------

TEST_F(FetchPageTest, FetchesHttpsWithATrustedCertificateOnly) {
    TlsLoopbackServer server("text/html; charset=utf-8", kUtf8Text);
    FetchOptions trusting;
    // caFile is the authority that signed the server's certificate; only options that name it make
    // the fetch trust that certificate.
    trusting.caFile = server.caFile();
    EXPECT_EQ(Get(server.Url("/secure"), trusting), kGbkText);
    // An upper-case "HTTPS" scheme still opens a TLS transfer.
    EXPECT_EQ(Get("HTTPS://127.0.0.1:" + std::to_string(server.port()) + "/", trusting), kGbkText);
    EXPECT_EQ(Get(server.Url("/secure")), "");  // a certificate nobody vouches for
}

// The plain server's Location names the TLS server's absolute URL, so following it switches both
// scheme and port. The trusted authority lets that second hop succeed, and its UTF-8 page is
// converted.
TEST_F(FetchPageTest, FollowsARedirectionFromHttpToHttps) {
    TlsLoopbackServer secure("text/html; charset=utf-8", kUtf8Text);
    LoopbackServer plain(
        AnswerWith(HttpAnswer(301, "Location: " + secure.Url("/moved") + "\r\n", "")));
    plain.Start();
    FetchOptions trusting;
    trusting.caFile = secure.caFile();
    EXPECT_EQ(Get(plain.Url("/"), trusting), kGbkText);
}

// ---- many threads ---------------------------------------------------------------------------

// Each page names its own path, so a mix-up between calls shows.
LoopbackScript EchoPathScript() {
    return [](const LoopbackRequest& request, LoopbackConnection& connection) {
        connection.Send(HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n",
                                   request.target + kUtf8Text));
    };
}

class FetchPageThreadTest : public FetchPageTest {};

// A hundred fetches run at once. Each page begins with its own path, so text handed to the wrong
// caller or mixed between transfers fails the comparison for that index.
TEST_F(FetchPageThreadTest, HundredThreadsFetchTheirOwnPages) {
    LoopbackServer server(EchoPathScript());
    server.Start();
    constexpr int kThreads = 100;
    std::vector<std::string> pages(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i] { pages[i] = Get(server.Url("/p" + std::to_string(i))).str(); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(pages[i], "/p" + std::to_string(i) + kGbkText);
}

// Each transfer gets a head and 3000 bytes, then a 60 s pause that the default bounds would not
// end for 30 s. The abort must end all eight within 5 s, each keeping its 3000 bytes as the page.
TEST_F(FetchPageThreadTest, AbortEndsTransfersInFlightWithWhatArrived) {
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        c.Send("HTTP/1.0 200 OK\r\n\r\n" + kPart);
        c.Pause(milliseconds(60000));
    });
    server.Start();
    std::atomic<bool> abort{false};
    FetchOptions options;  // the default bounds would hold these transfers for 30 s
    options.abort = &abort;
    constexpr int kThreads = 8;
    std::vector<std::string> pages(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { pages[i] = Get(server.Url("/"), options).str(); });
    while (server.requestCount() < kThreads) std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(500));  // let the parts arrive
    const Clock::time_point start = Clock::now();
    abort = true;
    for (std::thread& t : threads) t.join();
    EXPECT_LT(SecondsSince(start), 5.0);
    for (const std::string& page : pages) EXPECT_EQ(page, kPart);
    // A fetch asked for after the abort does not start.
    EXPECT_EQ(Get(server.Url("/"), options), "");
    // The count still equals kThreads, so the fetch asked for after the abort opened no
    // connection.
    EXPECT_EQ(server.requestCount(), kThreads);
}

}  // namespace
