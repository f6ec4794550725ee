#include "run/run_texts.h"

#include "engine/engine_table.h"
#include "io/file_outcomes.h"
#include "text/code_page.h"
#include "text/gbk.h"
#include "text/utf8_reader.h"

namespace {

// The lower-case partner of a character, as code page 936 pairs them.
char32_t LowerOf(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + ('a' - 'A');
    if (cp < 0x80) return cp;
    const int32_t code = gbk::Encode(cp);
    if (code < 0x100) return cp;
    const uint16_t lower = gbk::LowerDoubleByte(static_cast<uint16_t>(code));
    const int32_t back = lower ? gbk::Decode(lower) : -1;
    return back < 0 ? cp : static_cast<char32_t>(back);
}

}  // namespace

std::string TitleOfFind(std::string_view title) {
    std::string lowered;
    lowered.reserve(title.size());
    for (Utf8Reader reader(title); !reader.AtEnd();) {
        const char32_t cp = reader.Next();
        if (cp == 0xFFFD)
            lowered += '?';
        else
            AppendAsUtf8(LowerOf(cp), lowered);
    }
    size_t first = 0;
    size_t last = lowered.size();
    while (first < last && IsTrimSpace(static_cast<unsigned char>(lowered[first]))) ++first;
    while (last > first && IsTrimSpace(static_cast<unsigned char>(lowered[last - 1]))) --last;
    return lowered.substr(first, last - first);
}

std::string JobText(const JobNote& job) {
    const EngineEntry* engine = FindEngine(job.engine);
    return std::string(engine ? engine->displayName : "未知搜索") + "-" + job.query + "-" +
           std::to_string(job.page + 1);
}

std::string EndOfRunText(const RunSummary& summary) {
    if (summary.unwritten > 0) return "已停止! " + Utf8(UnwrittenRecordsText(summary.unwritten));
    if (!summary.outputPath.empty()) return "已停止! 结果已保存到 " + summary.outputPath;
    return "已停止!";
}
