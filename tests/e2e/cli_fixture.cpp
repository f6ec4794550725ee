/*
 * Holds the shared pieces of the console end-to-end tests: code-page-936 conversion, parsing of
 * the tab-separated lines velmora-cli prints, and the fixture whose fake engine starts in SetUp
 * and stops in TearDown. Every run goes through Cli, which passes an environment pointing both
 * proxies at that engine and the home and configuration folders into the test's own folder.
 */
#include "e2e/cli_fixture.h"

#include <sstream>
#include <tuple>

#include "text/code_page.h"

std::string Gb(const char* utf8) {
    return Gbk(utf8).str();
}

std::string U8(const std::string& gbk) {
    return Utf8(CString(gbk));
}

bool PrintedFind::operator<(const PrintedFind& o) const {
    // Orders by source first, then address, title and id, so sorted finds group by the page they
    // came from.
    return std::tie(source, address, title, id) < std::tie(o.source, o.address, o.title, o.id);
}

std::vector<PrintedFind> ParseFinds(const std::string& out) {
    std::vector<PrintedFind> finds;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // A line with fewer than three tabs still yields a padded four-field find after the
        // failure, so the caller's comparisons go on to report the rest.
        EXPECT_EQ(fields.size(), 4u) << line;
        fields.resize(4);
        finds.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return finds;
}

FakeEngineOptions CliFixture::Options() {
    FakeEngineOptions options;
    // Three results on each results page of every engine; the engine tests count four finds per
    // results page, the page's own and one for each link, on this basis.
    options.baiduResultsPerPage = options.googleResultsPerPage = 3;
    options.bingResultsPerPage = options.so360ResultsPerPage = 3;
    options.sogouResultsPerPage = 3;
    return options;
}

CliFixture::CliFixture() : engine(Options()) {}

void CliFixture::SetUp() {
    ASSERT_TRUE(engine.Start());
}

void CliFixture::TearDown() {
    engine.Stop();
}

std::map<std::string, std::string> CliFixture::Env() const {
    return {{"http_proxy", engine.ProxyUrl()},
            {"https_proxy", engine.ProxyUrl()},
            {"HOME", folder.File("home")},
            {"XDG_CONFIG_HOME", folder.File("config")}};
}

ChildResult CliFixture::Cli(const std::vector<std::string>& args,
                            std::chrono::milliseconds timeout) {
    ChildResult result = RunChild(VELMORA_CLI_PATH, args, Env(), timeout);
    // A timed-out run fails the test yet is still returned, so the caller's own checks can show
    // what it printed.
    EXPECT_FALSE(result.timedOut) << result.err;
    return result;
}

std::string CliFixture::KeywordFile(const std::vector<std::string>& keywords,
                                    const std::string& name) {
    std::string text;
    for (const std::string& k : keywords) text += k + "\r\n";
    return folder.Write(name, text);
}

std::string CliFixture::ResultsPageTitle(const std::string& url) {
    // The query as the engine received it, lower-cased as the harvest lowers titles.
    const bool baidu = url.find("//www.baidu.com/") != std::string::npos;
    const std::string key = baidu ? "wd=" : "q=";
    const size_t from = url.find(key) + key.size();
    const std::string escaped = url.substr(from, url.find('&', from) - from);
    std::string query;
    // Steps through the escaped query three bytes at a time, reading each step as %XY, so it
    // expects every byte percent-encoded; a tail shorter than three is dropped.
    for (size_t i = 0; i + 3 <= escaped.size(); i += 3)
        query += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
    for (char& c : query)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return baidu ? U8(query) + "_百度搜索" : query + " - google 搜索";
}
