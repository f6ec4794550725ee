// The page set of tests/data/harvest, served as the pages results link to and harvested end to
// end by velmora-cli: every address a reader of each page would copy, with the page's title, and
// nothing else; the protected addresses counted in the summaries.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cli_fixture.h"

namespace {

using Json = nlohmann::json;

struct SetPage {
    std::string file;
    std::string contentType;  // empty: no Content-Type header
    int protectedAddresses = 0;
    std::string title;
    std::vector<std::string> addresses;
    std::string body;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<SetPage> PageSet() {
    const std::string folder = std::string(VELMORA_TEST_DATA_DIR) + "/harvest/";
    std::vector<SetPage> pages;
    std::istringstream manifest(ReadFile(folder + "expected.tsv"));
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        f.resize(5);
        SetPage page{f[0], f[1] == "-" ? "" : f[1], std::stoi(f[2]), f[3], {}, {}};
        std::istringstream addresses(f[4]);
        for (std::string a; addresses >> a;) page.addresses.push_back(a);
        page.body = ReadFile(folder + page.file);
        pages.push_back(std::move(page));
    }
    return pages;
}

bool IsLinkedPage(const std::string& url) {
    return url.find(".example.com/") != std::string::npos &&
           url.find("/index.html") != std::string::npos && url.find("-serp.") == std::string::npos;
}

class CliPageSetThreadTest : public CliFixture {};

TEST_F(CliPageSetThreadTest, EveryPageGivesWhatAReaderCopiesAndNothingElse) {
    const std::vector<SetPage> pages = PageSet();
    ASSERT_GE(pages.size(), 15u);
    // Each linked page the run asks for gets the next page of the set, in whatever order the
    // workers ask; the rest are pages without addresses.
    std::mutex mutex;
    std::map<std::string, size_t> served;
    engine.SetOverride([&](const std::string& url) -> std::optional<FakeResponse> {
        if (!IsLinkedPage(url)) return std::nullopt;
        std::lock_guard<std::mutex> lock(mutex);
        const auto [it, fresh] = served.emplace(url, served.size());
        if (it->second >= pages.size())
            return FakeResponse{200, "text/html", "<html><title>empty</title></html>"};
        const SetPage& page = pages[it->second];
        return FakeResponse{200, page.contentType, page.body};
    });
    const ChildResult run =
        Cli({"--keywords", KeywordFile({"K"}), "--engine", "baidu", "--mode", "next", "--threads",
             "4", "--request-profile", "classic", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    std::map<std::string, std::vector<std::string>> finds;
    std::map<std::string, std::string> titles;
    Json summary;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const Json object = Json::parse(line);
        if (object.contains("summary")) {
            summary = object.at("summary");
            continue;
        }
        if (object.at("page") != "linked") continue;
        const std::string url = object.at("url");
        finds[url].push_back(object.at("address"));
        titles[url] = object.at("title");
    }
    ASSERT_GE(served.size(), pages.size());
    int protectedAddresses = 0;
    for (const auto& [url, index] : served) {
        if (index >= pages.size()) {
            EXPECT_EQ(finds.count(url), 0u) << url;
            continue;
        }
        const SetPage& page = pages[index];
        EXPECT_EQ(finds[url], page.addresses) << page.file;
        if (!page.addresses.empty()) {
            EXPECT_EQ(titles[url], page.title) << page.file;
        }
        protectedAddresses += page.protectedAddresses;
    }
    ASSERT_GT(protectedAddresses, 0);
    EXPECT_EQ(summary.at("protected_addresses"), protectedAddresses) << summary;
    // The console says it right after the count of finds.
    const size_t total = run.err.find("共找到 ");
    const size_t told =
        run.err.find("\n受保护的地址（未收集）：" + std::to_string(protectedAddresses) + "\n");
    ASSERT_NE(total, std::string::npos) << run.err;
    ASSERT_NE(told, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n', total), told) << run.err;
}

}  // namespace
