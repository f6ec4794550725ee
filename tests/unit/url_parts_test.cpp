/*
 * Tests how links become the address that is fetched and how hosts are judged. SplitFetchUrl takes
 * a link and a default port and gives a FetchTarget, whose Url() spells out the scheme, host,
 * explicit port and path; it gives nothing when it refuses the link. IsHostAndPort and the
 * settings' IsHostSetting must accept exactly the hosts SplitFetchUrl accepts. WithoutDefaultPort
 * drops the port only when it is the scheme's own.
 */
#include "engine/url_parts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "shell/settings.h"

namespace {

struct UrlCase {
    const char* name;
    std::string url;
    // The port used when the link names none; 0 stands for 80. An https link gets 443 whatever is
    // passed here, so 8081 gives ":443".
    uint16_t port;
    std::string expected;  // empty: refused
};

class SplitFetchUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SplitFetchUrlTest, GivesTheAddressFetched) {
    const UrlCase& c = GetParam();
    // A refused link compares as the empty string, which matches the empty expected value.
    std::optional<FetchTarget> target = SplitFetchUrl(c.url, c.port);
    EXPECT_EQ(target ? target->Url() : std::string(), c.expected);
}

// The scheme is written in lower case, but the host keeps its case. A link without a scheme is
// taken as http, so "foo/bar.html" makes foo the host. The fragment is dropped, and a missing path
// becomes "/". Unsafe bytes are percent-encoded, while an existing "%20" and "~" stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Links, SplitFetchUrlTest,
    ::testing::Values(
        UrlCase{"plain", "http://www.example.com/a?b=1&c=2", 80,
                "http://www.example.com:80/a?b=1&c=2"},
        UrlCase{"prefix_in_capitals_host_case_kept", "HTTP://Example.COM/X", 80,
                "http://Example.COM:80/X"},
        UrlCase{"no_path", "http://example.com", 80, "http://example.com:80/"},
        UrlCase{"no_scheme", "example.com/p", 80, "http://example.com:80/p"},
        UrlCase{"relative_link_names_its_first_segment", "foo/bar.html", 80,
                "http://foo:80/bar.html"},
        UrlCase{"port_argument", "http://example.com/p", 8081, "http://example.com:8081/p"},
        UrlCase{"port_zero_is_http_default", "example.com", 0, "http://example.com:80/"},
        UrlCase{"port_after_host_wins", "example.com:8080/p", 81, "http://example.com:8080/p"},
        UrlCase{"secure_any_case", "HtTpS://example.com/p", 8081, "https://example.com:443/p"},
        UrlCase{"secure_with_port", "https://example.com:8443", 80, "https://example.com:8443/"},
        UrlCase{"ipv6_literal", "http://[::1]:8080/x", 80, "http://[::1]:8080/x"},
        UrlCase{"fragment_dropped", "http://example.com/a?q=1#part", 80,
                "http://example.com:80/a?q=1"},
        UrlCase{"fragment_right_after_host", "http://example.com#top", 80,
                "http://example.com:80/"},
        UrlCase{"unsafe_bytes_encoded", "http://example.com/a b\t\x7F\xB0\xA1%20~", 80,
                "http://example.com:80/a%20b%09%7F%B0%A1%20~"},
        UrlCase{"other_scheme", "ftp://example.com/x", 80, ""},
        UrlCase{"mail_link", "mailto:someone@example.com", 80, ""},
        UrlCase{"script_link", "javascript:void(0)", 80, ""},
        UrlCase{"path_only", "/url?q=http://example.com/", 80, ""},
        UrlCase{"scheme_relative", "//example.com/x", 80, ""}, UrlCase{"empty", "", 80, ""},
        UrlCase{"user_in_host", "http://user@example.com/", 80, ""},
        UrlCase{"query_in_host", "http://example.com?x=1", 80, ""},
        UrlCase{"blank_in_host", "http://exa mple.com/", 80, ""},
        UrlCase{"national_host", "http://\xD6\xD0.com/", 80, ""},
        UrlCase{"port_zero", "example.com:0/", 80, ""},
        UrlCase{"port_too_big", "example.com:65536/", 80, ""},
        UrlCase{"port_empty", "example.com:/", 80, ""},
        UrlCase{"port_not_digits", "example.com:80a/", 80, ""},
        UrlCase{"unclosed_ipv6", "http://[::1/x", 80, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct AuthorityCase {
    const char* authority;
    bool accepted;
};

class HostAndPortTest : public ::testing::TestWithParam<AuthorityCase> {};

// One rule for the hosts of links and of the settings: a host the settings take is one the
// fetcher reaches, and the other way round.
TEST_P(HostAndPortTest, LinksAndSettingsAgree) {
    const AuthorityCase& c = GetParam();
    EXPECT_EQ(IsHostAndPort(c.authority), c.accepted);
    EXPECT_EQ(SplitFetchUrl("http://" + std::string(c.authority) + "/p", 80).has_value(),
              c.accepted);
    EXPECT_EQ(IsHostSetting(CString(c.authority)), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostAndPortTest,
    ::testing::Values(AuthorityCase{"www.baidu.com", true}, AuthorityCase{"127.0.0.1:8080", true},
                      AuthorityCase{"under_score.example.com", true},
                      AuthorityCase{"[::1]:8080", true}, AuthorityCase{"[2001:db8::1]", true},
                      AuthorityCase{"a.b-c.d", true}, AuthorityCase{"", false},
                      AuthorityCase{"a..b", false}, AuthorityCase{"trailing.dot.", false},
                      AuthorityCase{"-bad.com", false}, AuthorityCase{"bad-.com", false},
                      AuthorityCase{"host:0", false}, AuthorityCase{"[::1]x", false},
                      AuthorityCase{"[zz::1]", false}, AuthorityCase{"user@host", false}),
    [](const auto& info) {
        // Gtest names take only letters, digits and underscores, so every other byte becomes "_".
        // The index prefix keeps each name unique and non-empty, even for the empty authority;
        // "[::1]:8080", the fourth case, becomes "n3____1__8080".
        std::string name;
        for (char ch : std::string(info.param.authority))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return "n" + std::to_string(info.index) + "_" + name;
    });

// A label may be up to 63 bytes and a whole name up to 253. The loop grows "a" by ".a" through 1,
// 3, ... up to 253 bytes, and one more "a" makes the last label "aa" and the name 254 bytes long.
TEST(HostAndPortTest, LabelsAndNamesHaveTheirLengths) {
    EXPECT_TRUE(IsHostAndPort(std::string(63, 'a') + ".cn"));
    EXPECT_FALSE(IsHostAndPort(std::string(64, 'a') + ".cn"));
    std::string name = "a";
    while (name.size() < 253) name += ".a";
    EXPECT_TRUE(IsHostAndPort(name));
    EXPECT_FALSE(IsHostAndPort(name + "a"));
}

// A link of exactly kMaxFetchUrlBytes bytes is accepted. Its path is the slash after the host plus
// every "a", hence the + 1. One byte more is refused.
TEST(SplitFetchUrlTest, RefusesLinksLongerThan64KiB) {
    const std::string prefix = "http://example.com/";
    const std::string longest = prefix + std::string(kMaxFetchUrlBytes - prefix.size(), 'a');
    ASSERT_TRUE(SplitFetchUrl(longest, 80));
    EXPECT_EQ(SplitFetchUrl(longest, 80)->path.size(), kMaxFetchUrlBytes - prefix.size() + 1);
    EXPECT_FALSE(SplitFetchUrl(longest + "a", 80));
}

// A final URL is shown and resolved against as a browser has it: without its scheme's own port.
TEST(WithoutDefaultPortTest, DropsOnlyTheSchemesOwnPort) {
    // Only 80 for http and 443 for https are dropped, and the scheme may be written in any case. A
    // port of the other scheme, ":180", a ":80" inside the path, an empty host, and any other
    // scheme all stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"http://www.so.com:80/s?q=1", "http://www.so.com/s?q=1"},
        {"https://www.so.com:443/s?q=1", "https://www.so.com/s?q=1"},
        {"HTTPS://Host:443?x", "HTTPS://Host?x"},
        {"http://host:80", "http://host"},
        {"http://[::1]:80/x", "http://[::1]/x"},
        {"https://host:80/x", "https://host:80/x"},
        {"http://host:443/x", "http://host:443/x"},
        {"http://host:8080/x", "http://host:8080/x"},
        {"http://host:180/x", "http://host:180/x"},
        {"http://host/a:80", "http://host/a:80"},
        {"http://:80/", "http://:80/"},
        {"ftp://host:80/", "ftp://host:80/"},
        {"", ""},
    };
    // The URL is printed with any failure, so a failing case is known among those in the table.
    for (const auto& [url, expected] : cases) EXPECT_EQ(WithoutDefaultPort(url), expected) << url;
}

}  // namespace
