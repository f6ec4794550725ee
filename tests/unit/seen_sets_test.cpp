// The run's memory of pages fetched and addresses shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/hash_set64.h"
#include "engine/seen_urls.h"
#include "engine/unique_addresses.h"

namespace {

// Zero is stored like any other hash, and Insert returns true only for a value not yet held. The
// size bound allows 8 bytes a slot, twice over, at a 3/4 load: 5001 × 8 × 2 × 4 / 3 + 8 = 106,696
// bytes.
TEST(HashSet64Test, KeepsEveryHashThroughGrowthIncludingZero) {
    HashSet64 set;
    EXPECT_FALSE(set.Contains(0));
    EXPECT_TRUE(set.Insert(0));
    EXPECT_FALSE(set.Insert(0));
    // Consecutive values collide in the low bits the table indexes by, the worst case for probing.
    for (uint64_t i = 1; i <= 5000; ++i) ASSERT_TRUE(set.Insert(i << 32)) << i;
    for (uint64_t i = 1; i <= 5000; ++i) ASSERT_FALSE(set.Insert(i << 32)) << i;
    EXPECT_EQ(set.Size(), 5001u);
    EXPECT_TRUE(set.Contains(0));
    EXPECT_TRUE(set.Contains(uint64_t{4999} << 32));
    EXPECT_FALSE(set.Contains(uint64_t{5001} << 32));
    EXPECT_LE(set.BytesHeld(), 5001u * 8 * 2 * 4 / 3 + 8);
    // Clear drops the zero as well, and the set takes new values afterwards.
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(0));
    EXPECT_TRUE(set.Insert(uint64_t{7} << 32));
}

// A pair of inputs and whether the key under test should treat them as one. Both the URL and the
// address suites use it.
struct SamePage {
    const char* name;
    const char* first;
    const char* second;
    bool same;
};

class VisitKeyTest : public ::testing::TestWithParam<SamePage> {};

// After the first insert, Contains and Insert must agree: a second page counted as the same is
// refused.
TEST_P(VisitKeyTest, ComparesPagesAsTheEngineFetchesThem) {
    const SamePage& c = GetParam();
    SeenUrls seen;
    ASSERT_TRUE(seen.Insert(c.first));
    EXPECT_EQ(seen.Contains(c.second), c.same);
    EXPECT_EQ(seen.Insert(c.second), !c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, VisitKeyTest,
    ::testing::Values(
        SamePage{"fragment", "http://a.com/p?x=1#top", "http://a.com/p?x=1", true},
        SamePage{"host_and_scheme_case", "HTTP://WWW.A.com/p", "http://www.a.com/p", true},
        SamePage{"default_port", "http://a.com:80/p", "http://a.com/p", true},
        SamePage{"default_https_port", "https://a.com:443/", "https://a.com/", true},
        SamePage{"empty_path", "http://a.com", "http://a.com/", true},
        SamePage{"dot_segments", "http://a.com/x/../y/./z", "http://a.com/y/z", true},
        SamePage{"idn_host", "http://例子.中国/关于",
                 "http://xn--fsqu00a.xn--fiqs8s/%E5%85%B3%E4%BA%8E", true},
        SamePage{"path_case_matters", "http://a.com/About", "http://a.com/about", false},
        SamePage{"scheme_matters", "http://a.com/", "https://a.com/", false},
        SamePage{"other_port", "http://a.com:8080/", "http://a.com/", false},
        SamePage{"query_matters", "http://a.com/p?x=1", "http://a.com/p?x=2", false},
        SamePage{"www_is_another_host", "http://www.a.com/", "http://a.com/", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A mailto or javascript link, a relative path, another scheme and the empty string are refused,
// and none is stored. VisitKey gives no value for such input, and for the rest the normalised URL
// without its fragment.
TEST(SeenUrlsTest, RefusesWhatTheEngineWouldNotFetch) {
    SeenUrls seen;
    for (const char* url :
         {"mailto:a@b.com", "javascript:void(0)", "/relative", "ftp://a.com/", ""})
        EXPECT_FALSE(seen.Insert(url)) << url;
    EXPECT_EQ(seen.Size(), 0u);
    EXPECT_EQ(VisitKey("http://A.com/p#x").value_or(""), "http://a.com/p");
}

class AddressKeyTest : public ::testing::TestWithParam<SamePage> {};

// Both sides of the address are lowered, so "Sales" matches "sales", and a Unicode domain matches
// its punycode form. A plus tag or a subdomain still makes another address.
TEST_P(AddressKeyTest, ComparesAddressesAsTheTextFileDoes) {
    const SamePage& c = GetParam();
    UniqueAddresses unique;
    ASSERT_TRUE(unique.Insert(c.first));
    EXPECT_EQ(unique.Insert(c.second), !c.same);
    EXPECT_EQ(unique.Size(), c.same ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AddressKeyTest,
    ::testing::Values(SamePage{"letter_case", "Sales@Company.COM", "sales@company.com", true},
                      SamePage{"u_label_and_a_label", "info@例子.中国",
                               "INFO@xn--fsqu00a.xn--fiqs8s", true},
                      SamePage{"other_local_part", "sales@a.com", "sale@a.com", false},
                      SamePage{"subdomain", "hr@mail.a.com", "hr@a.com", false},
                      SamePage{"plus_tag_is_another_mailbox", "a+b@a.com", "a@a.com", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressKeyTest, KeepsWhatItCannotConvert) {
    // Text without an at sign still gets a key, lowered like the rest.
    EXPECT_EQ(AddressKey("No.At.Sign"), "no.at.sign");
    // A domain the rules refuse keeps its bytes; only ASCII letters are lowered.
    EXPECT_EQ(AddressKey("A@Ünknown"), "a@Ünknown");
}

}  // namespace
