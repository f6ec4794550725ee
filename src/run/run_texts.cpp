/*
 * Builds the UTF-8 run texts both front ends show: a find's lowered and trimmed title, the job
 * pane's text, and the end-of-run line and message. Letters beyond ASCII are lowered only through
 * code page 936's double-byte pairs.
 */
#include "run/run_texts.h"

#include "engine/engine_table.h"
#include "engine/run_report.h"
#include "io/file_outcomes.h"
#include "run/network_watch.h"
#include "text/code_page.h"
#include "text/gbk.h"
#include "text/utf8_reader.h"

namespace {

// The lower-case partner of a character, as code page 936 pairs them.
char32_t LowerOf(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + ('a' - 'A');
    if (cp < 0x80) return cp;
    // A code below 0x100, a negative one included, has no double-byte partner, so the character
    // stays as it is.
    const int32_t code = gbk::Encode(cp);
    if (code < 0x100) return cp;
    const uint16_t lower = gbk::LowerDoubleByte(static_cast<uint16_t>(code));
    // A zero partner, or one that does not decode, also keeps the character.
    const int32_t back = lower ? gbk::Decode(lower) : -1;
    return back < 0 ? cp : static_cast<char32_t>(back);
}

}  // namespace

std::string TitleOfFind(std::string_view title) {
    std::string lowered;
    lowered.reserve(title.size());
    for (Utf8Reader reader(title); !reader.AtEnd();) {
        const char32_t cp = reader.Next();
        // Any U+FFFD the reader yields becomes '?', whether the sequence was malformed or really
        // encoded U+FFFD.
        if (cp == 0xFFFD)
            lowered += '?';
        else
            AppendAsUtf8(LowerOf(cp), lowered);
    }
    // A title of blanks only trims to the empty text.
    size_t first = 0;
    size_t last = lowered.size();
    while (first < last && IsTrimSpace(static_cast<unsigned char>(lowered[first]))) ++first;
    while (last > first && IsTrimSpace(static_cast<unsigned char>(lowered[last - 1]))) --last;
    return lowered.substr(first, last - first);
}

std::string JobText(const JobNote& job) {
    // The job's page counts from 0, so page 0 shows as 1.
    const EngineEntry* engine = FindEngine(job.engine);
    return std::string(engine ? engine->displayName : "未知搜索") + "-" + job.query + "-" +
           std::to_string(job.page + 1);
}

std::string EndOfRunText(const RunSummary& summary, bool endedByItself) {
    const std::string said = endedByItself ? "运行结束!" : "已停止!";
    // Unwritten finds outrank a saved path: with 3 unwritten finds, the output path is not
    // mentioned.
    if (summary.unwritten > 0) return said + " " + Utf8(UnwrittenRecordsText(summary.unwritten));
    if (!summary.outputPath.empty()) return said + " 结果已保存到 " + summary.outputPath;
    return said;
}

std::string UnsearchedKeywordsText(int count) {
    return "未搜索的关键字：" + std::to_string(count) + "个";
}

std::string NetworkDownAdvice() {
    return "可以试试：在“网络设置”中检查代理设置；没有设置代理时，检查本机的网络连接和环境变量 "
           "http_proxy、https_proxy。";
}

std::string EndOfRunMessage(const RunSummary& summary) {
    std::string text;
    // A network fault outranks what the engines read. Otherwise an empty reading message means
    // nothing went wrong, and no unsearched-keywords line is added.
    if (summary.networkDown != NetworkFault::kNone) {
        text = Utf8(NetworkDownText(summary.networkDown)) + "\r\n没有读到任何结果页，最后" +
               std::to_string(kNetworkDownAfter) + "个请求都未能到达搜索引擎，运行已停止。\r\n" +
               NetworkDownAdvice();
    } else {
        text = Utf8(ReadNothingMessage(summary.counts, summary.engines));
        if (text.empty()) return text;
    }
    return text + "\r\n" + UnsearchedKeywordsText(summary.unsearchedKeywords);
}
