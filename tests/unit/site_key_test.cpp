// Pages are one site when their hosts share a registrable domain.
#include "engine/site_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One URL and the site key expected from it.
struct SiteCase {
    const char* name;
    const char* url;
    const char* site;  // empty: no site
};

// Parameterized over SiteCase values.
class SiteKeyTest : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteKeyTest, GivesTheRegistrableDomain) {
    // value_or("") turns "no site" into an empty string, matching the empty site field in the
    // table.
    EXPECT_EQ(SiteKeyOfUrl(GetParam().url).value_or(""), GetParam().site);
}

// Capitals, ports and a trailing dot are dropped, and an internationalised name comes back in its
// ASCII-compatible xn-- form. An address or a single label is its own site, and a host directly
// under a multi-label public suffix keeps its own label, so separate users stay apart. A non-web
// URL has no site.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SiteKeyTest,
    ::testing::Values(
        SiteCase{"www_under_two_label_suffix", "http://www.a.com.cn/p", "a.com.cn"},
        SiteCase{"bare_under_two_label_suffix", "https://a.com.cn/", "a.com.cn"},
        SiteCase{"deep_subdomain", "http://shop.en.a.com.cn/", "a.com.cn"},
        SiteCase{"capitals_and_port", "http://WWW.Example.CO.UK:8080/x", "example.co.uk"},
        SiteCase{"internationalised", "http://www.例子.中国/", "xn--fsqu00a.xn--fiqs8s"},
        SiteCase{"private_suffix_keeps_users_apart", "https://alice.github.io/", "alice.github.io"},
        SiteCase{"suffix_itself", "http://github.io/", "github.io"},
        SiteCase{"government", "http://www.miit.gov.cn/", "miit.gov.cn"},
        SiteCase{"ipv4", "http://127.0.0.1:8080/", "127.0.0.1"},
        SiteCase{"ipv6", "http://[::1]:8080/", "[::1]"},
        SiteCase{"single_label", "http://localhost/", "localhost"},
        SiteCase{"trailing_dot", "http://www.a.com./", "a.com"},
        SiteCase{"not_web", "mailto:a@a.com", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
