// The search sequence: every keyword, additional keyword, engine and page as a search URL, the
// position the counters and the job pane show; the query encoding and the engine names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/search_url.h"
#include "engine/url_parts.h"
#include "run/run_texts.h"
#include "run/search_sequence.h"
#include "shell/collect_dlg.h"
#include "support/gbk_literals.h"
#include "text/code_page.h"

namespace {

std::string Baidu(const std::string& encodedQuery, int pn) {
    return "http://www.baidu.com/s?wd=" + encodedQuery + "&pn=" + std::to_string(pn) + "&rn=100";
}

std::string Google(const std::string& encodedQuery, int start) {
    return "http://www.google.com.hk/search?q=" + encodedQuery +
           "&num=50&hl=zh-CN&start=" + std::to_string(start);
}

// The eight pages of one query on one engine.
void AddPages(std::vector<std::string>& urls, bool baidu, const std::string& encodedQuery) {
    for (int page = 0; page < 8; ++page)
        urls.push_back(baidu ? Baidu(encodedQuery, page * 100) : Google(encodedQuery, page * 50));
}

// The sequence of the classic request profile, whose URLs are the engines' older ones.
class SequencerTest : public ::testing::Test {
protected:
    // The sequence as Start makes it, from code-page-936 words.
    void Begin(const std::vector<std::string>& keywords, const std::vector<std::string>& additions,
               const std::vector<int>& engines, int keywordIndex = 0) {
        std::vector<std::string> words;
        for (const std::string& k : keywords) words.push_back(Utf8(CString(k)));
        std::vector<std::string> extra;
        for (const std::string& a : additions) extra.push_back(Utf8(CString(a)));
        m_count = static_cast<int>(words.size());
        sequence =
            SearchSequence(std::make_shared<const PackedTextList>(KeywordListOf(words)),
                           extra, engines, 8, keywordIndex, profile, hosts);
    }

    // The next URL; the empty text for a position without an engine and at the end.
    CString Next() {
        last = sequence.Next();
        return last ? last->url : CString();
    }

    // Every URL up to the first empty one.
    std::vector<std::string> Drain() {
        std::vector<std::string> urls;
        for (CString url = Next(); !url.IsEmpty() && urls.size() < 10000; url = Next())
            urls.push_back(url.str());
        return urls;
    }

    // What the dialog shows for the step last given: the two keyword counters and the job pane.
    std::string Searched() const { return std::to_string(last->keyword + 1); }
    std::string Remaining() const { return std::to_string(m_count - last->keyword - 1); }
    std::string JobPane() const {
        JobNote note;
        note.engine = last->engine;
        note.page = last->page;
        note.query = last->Query();
        return Gbk(JobText(note)).str();
    }

    RequestProfile profile = RequestProfile::kClassic;
    EngineHosts hosts;
    SearchSequence sequence;
    std::optional<SequenceStep> last;
    int m_count = 0;
};

TEST_F(SequencerTest, OneKeywordOnBothEnginesGivesSixteenUrlsThenNothing) {
    Begin({"kw"}, {}, {kEngineBaidu, kEngineGoogleHk});
    std::vector<std::string> expected;
    AddPages(expected, true, "%6B%77");
    AddPages(expected, false, "%6B%77");
    EXPECT_EQ(Drain(), expected);
    // Exhausted for the rest of the run, with the position where the last URL left it.
    EXPECT_FALSE(sequence.Next().has_value());
    EXPECT_EQ(sequence.KeywordIndex(), 0);
}

TEST_F(SequencerTest, TwoKeywordsWithOneAdditionalKeywordOnBaiduGiveThirtyTwoUrls) {
    Begin({"K1", "K2"}, {"A"}, {kEngineBaidu});
    std::vector<std::string> expected;
    AddPages(expected, true, "%4B%31");
    AddPages(expected, true, "%4B%31%20%41");
    AddPages(expected, true, "%4B%32");
    AddPages(expected, true, "%4B%32%20%41");
    EXPECT_EQ(Drain(), expected);
    EXPECT_EQ(sequence.KeywordIndex(), 1);  // the last keyword, as a saved progress file would show
}

TEST_F(SequencerTest, AdditionalKeywordsComeBeforeTheNextKeywordAndEnginesBeforeThem) {
    Begin({"a", "b"}, {"x", "y"}, {kEngineBaidu, kEngineGoogleHk});
    const std::vector<std::string> urls = Drain();
    ASSERT_EQ(urls.size(), 2u * 3u * 2u * 8u);
    // The first page of every (keyword, additional keyword, engine) in order.
    const std::vector<std::string> firsts = {
        Baidu("%61", 0),        Google("%61", 0),      Baidu("%61%20%78", 0),
        Google("%61%20%78", 0), Baidu("%61%20%79", 0), Google("%61%20%79", 0),
        Baidu("%62", 0),        Google("%62", 0),      Baidu("%62%20%78", 0),
        Google("%62%20%78", 0), Baidu("%62%20%79", 0), Google("%62%20%79", 0)};
    for (size_t i = 0; i < firsts.size(); ++i) EXPECT_EQ(urls[i * 8], firsts[i]) << i;
}

TEST_F(SequencerTest, ChineseKeywordGoesToBaiduInGbkAndToGoogleInUtf8) {
    Begin({Gbk("邮箱").str()}, {}, {kEngineBaidu, kEngineGoogleHk});
    const std::vector<std::string> urls = Drain();
    ASSERT_EQ(urls.size(), 16u);
    EXPECT_EQ(urls[0], Baidu("%D3%CA%CF%E4", 0));
    EXPECT_EQ(urls[8], Google("%E9%82%AE%E7%AE%B1", 0));
}

// A keyword in a script code page 936 lacks (Hangul, Japanese kana, an emoji) reaches the engines
// that take UTF-8 intact; only the classic Baidu query, which is code page 936, loses it.
TEST_F(SequencerTest, KeywordsInAnyScriptReachTheUtf8EnginesIntact) {
    profile = RequestProfile::kBrowser;
    std::vector<std::string> words = {"한국어", "ひらがな", "\xF0\x9F\x98\x80"};
    sequence = SearchSequence(std::make_shared<const PackedTextList>(KeywordListOf(words)),
                              {}, {kEngineBaidu}, 1, 0, profile, hosts);
    EXPECT_EQ(Next(), "https://www.baidu.com/s?wd=%ED%95%9C%EA%B5%AD%EC%96%B4&pn=0&rn=50&ie=utf-8");
    EXPECT_EQ(Next(),
              "https://www.baidu.com/s?wd=%E3%81%B2%E3%82%89%E3%81%8C%E3%81%AA&pn=0&rn=50"
              "&ie=utf-8");
    EXPECT_EQ(Next(), "https://www.baidu.com/s?wd=%F0%9F%98%80&pn=0&rn=50&ie=utf-8");
    sequence = SearchSequence(std::make_shared<const PackedTextList>(KeywordListOf(words)),
                              {}, {kEngineBaidu}, 1, 0, RequestProfile::kClassic, hosts);
    EXPECT_EQ(Next(), Baidu("%3F%3F%3F", 0));
}

class SequencerHostTest : public SequencerTest {
protected:
    SequencerHostTest() {
        hosts.Set(kEngineBaidu, "baidu.internal");
        hosts.Set(kEngineGoogleHk, "google.internal:8080");
    }
};

TEST_F(SequencerHostTest, HostNamesComeFromTheOptions) {
    Begin({"q"}, {}, {kEngineBaidu, kEngineGoogleHk});
    const std::vector<std::string> urls = Drain();
    ASSERT_EQ(urls.size(), 16u);
    EXPECT_EQ(urls[0], "http://baidu.internal/s?wd=%71&pn=0&rn=100");
    EXPECT_EQ(urls[8], "http://google.internal:8080/search?q=%71&num=50&hl=zh-CN&start=0");
}

TEST_F(SequencerTest, CountersAndPanesFollowTheCursor) {
    Begin({"K1", "K2", "K3"}, {}, {kEngineBaidu});
    ASSERT_FALSE(Next().IsEmpty());
    EXPECT_EQ(Searched(), "1");
    EXPECT_EQ(Remaining(), "2");
    EXPECT_EQ(JobPane(), Gbk("百度-K1-1").str());
    EXPECT_EQ(last->url.str(), Baidu("%4B%31", 0));

    for (int i = 0; i < 8; ++i) Next();  // the ninth URL: K2, page 1
    EXPECT_EQ(Searched(), "2");
    EXPECT_EQ(Remaining(), "1");
    EXPECT_EQ(JobPane(), Gbk("百度-K2-1").str());

    while (!Next().IsEmpty()) {
    }
    // The exhausted sequence gives nothing, and its position stays on the last keyword.
    EXPECT_FALSE(last.has_value());
    EXPECT_EQ(sequence.KeywordIndex(), 2);
}

TEST_F(SequencerTest, WithNoEngineEveryCallIsEmptyButTheJobPaneStillMoves) {
    Begin({"K"}, {}, {});
    for (int page = 1; page <= 8; ++page) {
        EXPECT_TRUE(Next().IsEmpty());
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(JobPane(), Gbk("未知搜索-K-").str() + std::to_string(page));
        EXPECT_EQ(Searched(), "1");
    }
    // With no engine there is no next one: the end comes right after the last page.
    EXPECT_TRUE(Next().IsEmpty());
    EXPECT_FALSE(last.has_value());
}

TEST_F(SequencerTest, RestoredIndexBeyondTheListSearchesAnEmptyQueryThenEnds) {
    Begin({"K1"}, {}, {kEngineBaidu, kEngineGoogleHk}, /*keywordIndex=*/4);
    std::vector<std::string> expected;
    AddPages(expected, true, "");
    AddPages(expected, false, "");
    std::vector<std::string> urls;
    std::optional<SequenceStep> lastStep;
    for (CString url = Next(); !url.IsEmpty(); url = Next()) {
        urls.push_back(url.str());
        lastStep = last;
    }
    EXPECT_EQ(urls, expected);
    last = lastStep;
    EXPECT_EQ(Searched(), "5");
    EXPECT_EQ(Remaining(), "-4");
}

TEST_F(SequencerTest, RestoredIndexInsideTheListStartsThere) {
    Begin({"K1", "K2", "K3"}, {}, {kEngineGoogleHk}, /*keywordIndex=*/1);
    std::vector<std::string> expected;
    AddPages(expected, false, "%4B%32");
    AddPages(expected, false, "%4B%33");
    EXPECT_EQ(Drain(), expected);
}

// A keyword of megabytes (a keyword file of one long line): every URL is still one the fetcher
// refuses, and each job text holds the beginning of the whole keyword.
TEST_F(SequencerTest, KeywordLongerThanAnyFetchedUrlKeepsItsUrlsUnfetchableAndItsPanes) {
    std::string keyword;
    for (int i = 0; i < (1 << 19); ++i) keyword += Gbk("中").str();  // 1 MiB
    Begin({keyword}, {"A"}, {kEngineBaidu, kEngineGoogleHk});
    const std::string head = Utf8(CString(keyword.substr(0, 2000)));
    for (int addition = 0; addition < 2; ++addition) {  // the keyword alone, then with "A"
        for (bool baidu : {true, false}) {
            const std::string encoded = PercentEncode(Gbk(head), !baidu).str();
            for (int page = 0; page < 8; ++page) {
                const CString url = Next();
                ASSERT_FALSE(url.IsEmpty());
                EXPECT_FALSE(SplitFetchUrl(url, 80).has_value());
                EXPECT_TRUE(url.view().starts_with(baidu ? Baidu(encoded, 0).substr(0, 4000)
                                                         : Google(encoded, 0).substr(0, 4000)));
                EXPECT_TRUE(JobPane().starts_with(Gbk((baidu ? "百度-" : "谷歌-") + head).str()));
            }
        }
    }
    EXPECT_TRUE(Next().IsEmpty());
}

// The cut applies wherever the cursor takes a word, also at the first page of the next keyword and
// of the next additional keyword.
TEST_F(SequencerTest, LongWordsAreCutAtEveryKeywordAndAdditionalKeywordChange) {
    std::string word;
    for (int i = 0; i < (1 << 19); ++i) word += Gbk("中").str();  // 1 MiB
    const std::string utf8 = Utf8(CString(word));
    const std::string kept = utf8.substr(0, Utf8CutAtBoundary(utf8, kMaxFetchUrlBytes));
    const std::string cut = PercentEncode(Gbk(kept), false).str();
    Begin({"K", word}, {word}, {kEngineBaidu});
    std::vector<std::string> expected;
    AddPages(expected, true, "%4B");
    AddPages(expected, true, "%4B%20" + cut);
    AddPages(expected, true, cut);
    AddPages(expected, true, cut + "%20" + cut);
    const std::vector<std::string> urls = Drain();
    ASSERT_EQ(urls.size(), expected.size());
    for (size_t i = 0; i < urls.size(); ++i)
        EXPECT_TRUE(urls[i] == expected[i]) << "URL " << i << " has " << urls[i].size() << " bytes";
}

// Every engine of the table, ticked, in kind order: the same walk as for two.
TEST_F(SequencerTest, FiveEnginesAreWalkedInTheirListOrderForEveryQuery) {
    Begin({"K"}, {"A"}, {kEngineBaidu, kEngineGoogleHk, kEngineBing, kEngineSo360, kEngineSogou});
    std::vector<std::string> urls;
    std::optional<SequenceStep> lastStep;
    for (CString url = Next(); !url.IsEmpty(); url = Next()) {
        urls.push_back(url.str());
        lastStep = last;
    }
    ASSERT_EQ(urls.size(), 2u * 5u * 8u);
    const std::vector<std::string> hosts = {"www.baidu.com", "www.google.com.hk", "cn.bing.com",
                                            "www.so.com", "www.sogou.com"};
    for (size_t i = 0; i < urls.size(); ++i)
        EXPECT_TRUE(urls[i].starts_with("http://" + hosts[i / 8 % 5] + "/")) << urls[i];
    EXPECT_EQ(urls[16], "http://cn.bing.com/search?q=%4B&first=1");
    EXPECT_EQ(urls[71], "http://www.so.com/s?q=%4B%20%41&pn=8");
    EXPECT_EQ(urls[79], "http://www.sogou.com/web?query=%4B%20%41&page=8");
    last = lastStep;
    EXPECT_EQ(JobPane(), Gbk("搜狗-K A-8").str());
}

TEST_F(SequencerTest, BrowserProfileAsksEachEngineForTodaysPages) {
    profile = RequestProfile::kBrowser;
    Begin({Gbk("邮箱").str()}, {}, {kEngineBaidu, kEngineGoogleHk});
    const std::vector<std::string> urls = Drain();
    ASSERT_EQ(urls.size(), 16u);
    EXPECT_EQ(urls[1], "https://www.baidu.com/s?wd=%E9%82%AE%E7%AE%B1&pn=50&rn=50&ie=utf-8");
    EXPECT_EQ(urls[15],
              "https://www.google.com.hk/search?q=%E9%82%AE%E7%AE%B1&hl=zh-CN&num=10"
              "&start=70");
}

struct EncodeCase {
    const char* name;
    std::string text;  // code page 936
    bool toUtf8;
    std::string expected;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, EncodesEveryByte) {
    EXPECT_EQ(PercentEncode(CString(GetParam().text), GetParam().toUtf8).str(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodeTest,
    ::testing::Values(EncodeCase{"letters", "abc", false, "%61%62%63"},
                      EncodeCase{"space", "a b", false, "%61%20%62"},
                      EncodeCase{"tab_keeps_zero", "\t", false, "%09"},
                      EncodeCase{"high_byte_upper_hex", "\xff", false, "%FF"},
                      EncodeCase{"gbk_as_is", Gbk("邮箱").str(), false, "%D3%CA%CF%E4"},
                      EncodeCase{"gbk_to_utf8", Gbk("邮箱").str(), true, "%E9%82%AE%E7%AE%B1"},
                      EncodeCase{"ascii_same_in_utf8", "a+b", true, "%61%2B%62"},
                      EncodeCase{"empty", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    int kind;
    const char* name;  // UTF-8
};

class EngineNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EngineNameTest, NamesEachKindAndAnyOtherValue) {
    CCollectDlg dlg;
    EXPECT_EQ(dlg.EngineName(GetParam().kind).str(), Gbk(GetParam().name).str());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EngineNameTest,
    ::testing::Values(NameCase{kEngineBaidu, "百度"}, NameCase{kEngineGoogleHk, "谷歌"},
                      NameCase{kEngineBing, "必应"}, NameCase{kEngineSo360, "360搜索"},
                      NameCase{kEngineSogou, "搜狗"}, NameCase{kEngineNone, "未知搜索"},
                      NameCase{kEngineCount + 1, "未知搜索"}, NameCase{-1, "未知搜索"}),
    [](const auto& info) {
        const int kind = info.param.kind;
        return kind < 0 ? std::string("Negative") : std::to_string(kind);
    });

}  // namespace
