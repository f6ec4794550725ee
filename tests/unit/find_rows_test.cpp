// The rows of a batch of finds as the list keeps them: numbered from the first ID, the title and
// source page in code page 936, each row's own texts whatever titles the finds before it had.
#include "shell/find_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gbk_literals.h"

namespace {

Find FindOf(std::string address, std::string title, std::string url) {
    Find find;
    find.address = std::move(address);
    find.title = std::move(title);
    find.url = std::move(url);
    return find;
}

std::vector<std::vector<std::string>> Texts(std::span<const RowTexts> rows) {
    std::vector<std::vector<std::string>> texts;
    for (const RowTexts& row : rows) texts.push_back({row.begin(), row.end()});
    return texts;
}

TEST(FindRowsTest, EachRowHoldsItsOwnTextsInCodePage936) {
    FindRows rows;
    const std::vector<Find> first = {
        FindOf("a@b.cn", "联系我们", "http://b.cn/联系"),
        FindOf("c@b.cn", "联系我们", "http://b.cn/联系"),
        // A title of another page between two of the same one, a character code page 936 lacks,
        // and no title at all.
        FindOf("d@e.cn", "한국 \xF0\x9F\x98\x80 ok", "http://e.cn/"),
        FindOf("f@b.cn", "联系我们", "http://b.cn/2"),
        FindOf("g@h.cn", "", "http://h.cn/"),
    };
    const std::string contact = Gbk("联系我们").str();
    const std::vector<std::vector<std::string>> expected = {
        {"99", "a@b.cn", contact, Gbk("http://b.cn/联系").str()},
        {"100", "c@b.cn", contact, Gbk("http://b.cn/联系").str()},
        {"101", "d@e.cn", "?? ? ok", "http://e.cn/"},
        {"102", "f@b.cn", contact, "http://b.cn/2"},
        {"103", "g@h.cn", "", "http://h.cn/"},
    };
    EXPECT_EQ(Texts(rows.Make(first, 99)), expected);

    // The next batch begins where the caller says; its rows replace the last batch's.
    const std::vector<Find> second = {FindOf("i@b.cn", "联系我们", "http://b.cn/3")};
    const std::vector<std::vector<std::string>> again = {{"1", "i@b.cn", contact, "http://b.cn/3"}};
    EXPECT_EQ(Texts(rows.Make(second, 1)), again);
}

}  // namespace
