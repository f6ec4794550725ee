#include "engine/run_report.h"

#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

// The failure kinds as the tooltip names them, by FetchFailure.
constexpr const char* kFailureNames[kFetchFailureKinds] = {"",    "超时",     "无法连接",
                                                           "TLS", "HTTP状态", "已中断"};

CString DisplayName(int engine) {
    const EngineEntry* entry = FindEngine(engine);
    return Gbk(entry ? entry->displayName : "未知搜索");
}

CString Number(int value) {
    return FormatText("%d", value);
}

CString FailureBreakdown(const EngineCounts& c) {
    CString text;
    for (int kind = 1; kind < kFetchFailureKinds; ++kind) {
        if (c.failed[static_cast<size_t>(kind)] == 0) continue;
        text += text.IsEmpty() ? Gbk("（") : Gbk("，");
        text += Gbk(kFailureNames[kind]) + " " + Number(c.failed[static_cast<size_t>(kind)]);
    }
    return text.IsEmpty() ? text : text + Gbk("）");
}

}  // namespace

CString EngineCountsLine(int engine, const EngineCounts& c) {
    return DisplayName(engine) + Gbk("：结果页 ") + Number(c.Requested()) + Gbk("，成功 ") +
           Number(c.read) + Gbk("，无结果 ") + Number(c.noResults) + Gbk("，被拦截 ") +
           Number(c.blocked) + Gbk("，无法识别 ") + Number(c.unrecognised) + Gbk("，失败 ") +
           Number(c.Failed());
}

CString CountsPaneText(const RunCounts& counts) {
    return Gbk("结果页 ") + Number(counts.ResultsRead()) + "/" + Number(counts.ResultsRequested()) +
           Gbk(" 链接 ") + Number(counts.linkedFetched) + "/" +
           Number(counts.linkedFetched + counts.linkedFailed);
}

CString CountsTipText(const RunCounts& counts, const std::vector<int>& engines) {
    CString tip;
    for (int engine : engines) {
        const EngineCounts& c = counts.Of(engine);
        tip += EngineCountsLine(engine, c) + FailureBreakdown(c);
        if (c.givenUp) tip += Gbk("；已放弃，跳过 ") + Number(c.skipped) + Gbk(" 页");
        tip += "\n";
    }
    tip += Gbk("链接页：成功 ") + Number(counts.linkedFetched) + Gbk("，失败 ") +
           Number(counts.linkedFailed) + "\n";
    tip += Gbk("找到地址 ") + Number(counts.finds) + "\n";
    // Cloudflare's e-mail protection hides them from anyone who runs no script: told, not taken.
    tip += Gbk("受保护的地址 ") + Number(counts.protectedAddresses);
    return tip;
}

std::vector<int> EnginesThatReadNothing(const RunCounts& counts, const std::vector<int>& engines) {
    std::vector<int> found;
    for (int engine : engines) {
        const EngineCounts& c = counts.Of(engine);
        const int aborted = c.failed[static_cast<size_t>(FetchFailure::kAborted)];
        const int asked = c.Requested() - aborted;
        if (asked > 0 && c.blocked + c.Failed() - aborted == asked) found.push_back(engine);
    }
    return found;
}

CString ReadNothingMessage(const RunCounts& counts, const std::vector<int>& engines) {
    const std::vector<int> failing = EnginesThatReadNothing(counts, engines);
    if (failing.empty()) return CString();
    CString text = Gbk("下列搜索引擎的结果页全部被拦截或失败，没有读到任何结果：\r\n");
    for (int engine : failing)
        text += EngineCountsLine(engine, counts.Of(engine)) + FailureBreakdown(counts.Of(engine)) +
                "\r\n";
    text +=
        Gbk("可以试试：在“网络设置”中检查代理、CA证书和请求方式；减少线程数；加大搜索间隔；"
            "换一个搜索引擎或请求方式。");
    return text;
}

CString BackOffText(const BackOffNotice& notice) {
    switch (notice.kind) {
        case BackOffNotice::kNone:
            return CString();
        case BackOffNotice::kPaused: {
            const long long seconds = (notice.pause.count() + 999) / 1000;
            return DisplayName(notice.engine) + Gbk("被拦截，暂停") + FormatText("%lld", seconds) +
                   Gbk("秒");
        }
        case BackOffNotice::kGivenUp:
            return DisplayName(notice.engine) + Gbk("连续") + Number(notice.blocksInRow) +
                   Gbk("次被拦截，本次运行不再搜索") + DisplayName(notice.engine);
    }
    return CString();
}

const char* OutcomeLogName(PageOutcome outcome, PageVerdict verdict, FetchFailure failure) {
    switch (outcome) {
        case PageOutcome::kFailed:
            return FetchFailureName(failure == FetchFailure::kNone ? FetchFailure::kConnect
                                                                   : failure);
        case PageOutcome::kBlocked:
            return VerdictName(PageVerdict::kBlocked);
        case PageOutcome::kRead:
            return VerdictName(PageVerdict::kResults);
        case PageOutcome::kNoResults:
        case PageOutcome::kUnrecognised:
            break;
    }
    return VerdictName(verdict);
}
