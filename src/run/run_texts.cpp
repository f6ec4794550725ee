#include "run/run_texts.h"

#include "engine/engine_table.h"
#include "io/file_outcomes.h"
#include "text/code_page.h"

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
