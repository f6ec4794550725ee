/*
 * Tests for RequestLog, which opens a file, writes one tab-separated line per request and closes
 * it; each test then reads the file back. A line holds a millisecond timestamp, the name, the
 * link, the outcome, the status, the byte count and the duration. A name passed through Gbk comes
 * back as UTF-8, and raw or line-breaking bytes in a link are percent-escaped. Open appends to an
 * existing file and reports failure with a reason, and Write calls from several threads must each
 * land as one whole line.
 */
#include "engine/request_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

using std::chrono::milliseconds;

TEST(RequestLogTest, OneLinePerRequestWithItsFields) {
    TempFolder folder;
    RequestLog log;
    std::string reason;
    ASSERT_TRUE(log.Open(folder.File("requests.log"), &reason)) << reason;
    log.Write(Gbk("百度"), "https://www.baidu.com/s?wd=a", "blocked", 200, 1234, milliseconds(87));
    // A link as a page wrote it: raw bytes of its own encoding, and bytes that break a line.
    log.Write(Gbk("链接"), "http://x.example.com/\xCA\xD6\tb\r\nc", "timeout", 0, 0,
              milliseconds(30000));
    log.Close();
    const std::string text = folder.Read("requests.log");
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    // No capture group can hold a tab, CR or LF, so a match proves that no field spilled into
    // another field or onto another line.
    const std::regex line(
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\t([^\t\r\n]*)\t([^\t\r\n]*)\t"
        "([^\t\r\n]*)\t(\\d+)\t(\\d+)\t(\\d+)\n");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_EQ(lines.size(), 2u) << text;
    // A first line starting at 0 and a last line ending at text.size() mean no stray text comes
    // before or after the two lines.
    EXPECT_EQ(lines[0].position(), 0);
    EXPECT_EQ(lines[0][1].str(), "百度") << "UTF-8, like every log";
    EXPECT_EQ(lines[0][2].str(), "https://www.baidu.com/s?wd=a");
    EXPECT_EQ(lines[0][3].str(), "blocked");
    EXPECT_EQ(lines[0][4].str() + " " + lines[0][5].str() + " " + lines[0][6].str(), "200 1234 87");
    EXPECT_EQ(lines[1][1].str(), "链接");
    // Each raw byte becomes %XX in uppercase hex: 0xCA gives %CA, tab gives %09, and CR LF gives
    // %0D%0A.
    EXPECT_EQ(lines[1][2].str(), "http://x.example.com/%CA%D6%09b%0D%0Ac")
        << "one line per request";
    EXPECT_EQ(lines[1][3].str() + " " + lines[1][4].str(), "timeout 0");
    EXPECT_EQ(static_cast<size_t>(lines[1].position() + lines[1].length()), text.size());
}

// A log an older version wrote in code page 936 with CR LF keeps its lines, and the new ones
// come in UTF-8 with LF all the same.
TEST(RequestLogTest, AppendsToAnOldLogAndRefusesWhatIsNoFile) {
    TempFolder folder;
    const std::string earlier = Gbk("百度").str() + "\thttp://a\tresults\t200\t1\t1\r\n";
    folder.Write("old.log", earlier);
    RequestLog log;
    ASSERT_TRUE(log.Open(folder.File("old.log"), nullptr));
    log.Write(Gbk("百度"), "u", "fetched", 200, 1, milliseconds(1));
    log.Close();
    const std::string text = folder.Read("old.log");
    // rfind with position 0 checks that the older content, CR LF included, is still the file's
    // exact prefix.
    ASSERT_EQ(text.rfind(earlier, 0), 0u);
    const std::string added = text.substr(earlier.size());
    EXPECT_TRUE(IsValidUtf8(added) && added.find("\t百度\tu\tfetched\t") != std::string::npos &&
                added.find('\r') == std::string::npos && added.ends_with("\n"))
        << added;

    std::string reason;
    RequestLog folderLog;
    EXPECT_FALSE(folderLog.Open(folder.Path(), &reason));
    EXPECT_FALSE(reason.empty());
    RequestLog missing;
    EXPECT_FALSE(missing.Open(folder.File("no/such/folder.log"), &reason));
    EXPECT_EQ(reason, "没有那个文件或目录");
}

// Eight threads each write 200 lines whose 300-letter link is 'a' plus the thread number. A line
// pieced together from two threads would not hold its own thread's run of letters.
TEST(RequestLogThreadTest, LinesOfManyThreadsNeverMix) {
    TempFolder folder;
    RequestLog log;
    ASSERT_TRUE(log.Open(folder.File("requests.log"), nullptr));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.Write("w" + std::to_string(t), std::string(300, 'a' + t), "fetched", 200, 1,
                          milliseconds(1));
        });
    for (std::thread& t : threads) t.join();
    log.Close();
    const std::string text = folder.Read("requests.log");
    size_t lines = 0;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1, ++lines) {
        const std::string one = text.substr(start, end - start);
        // Adding 2 skips "\tw" and lands on the single digit of the thread number, which stays in
        // 0 to 7.
        const size_t who = one.find("\tw") + 2;
        const char t = one[who];
        EXPECT_NE(one.find(std::string(300, static_cast<char>('a' + (t - '0')))), std::string::npos)
            << one;
    }
    // 8 threads times 200 writes gives 1600 lines, so no write was lost.
    EXPECT_EQ(lines, 1600u);
}

}  // namespace
