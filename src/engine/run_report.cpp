/*
 * Turns RunCounts and back-off notices into the code-page-936 texts the dialog shows, and gives
 * each results page the name the request log writes for it. EngineCountsLine is the per-engine
 * line. The tooltip and the end-of-run message both append FailureBreakdown to it. The message
 * covers only the engines EnginesThatReadNothing picks. Both breakdowns skip index 0 and zero
 * counts, and are empty when nothing is left.
 */
#include "engine/run_report.h"

#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

// The failure kinds as the tooltip names them, by FetchFailure.
constexpr const char* kFailureNames[kFetchFailureKinds] = {"",    "超时",     "无法连接",
                                                           "TLS", "HTTP状态", "已中断"};

// An unknown kind gets a fixed placeholder name instead of failing.
CString DisplayName(int engine) {
    const EngineEntry* entry = FindEngine(engine);
    return Gbk(entry ? entry->displayName : "未知搜索");
}

CString Number(int value) {
    return FormatText("%d", value);
}

// Two timeouts and one TLS failure give "（超时 2，TLS 1）".
CString FailureBreakdown(const EngineCounts& c) {
    CString text;
    for (int kind = 1; kind < kFetchFailureKinds; ++kind) {
        if (c.failed[static_cast<size_t>(kind)] == 0) continue;
        text += text.IsEmpty() ? Gbk("（") : Gbk("，");
        text += Gbk(kFailureNames[kind]) + " " + Number(c.failed[static_cast<size_t>(kind)]);
    }
    // The closing bracket is added only after something was written.
    return text.IsEmpty() ? text : text + Gbk("）");
}

// "（验证码页 8，JavaScript页 1）", or nothing when no page was blocked.
CString BlockBreakdown(const EngineCounts& c) {
    CString text;
    for (int kind = 1; kind < kBlockKinds; ++kind) {
        if (c.blockedBy[static_cast<size_t>(kind)] == 0) continue;
        text += text.IsEmpty() ? Gbk("（") : Gbk("，");
        text += Gbk(BlockKindText(static_cast<BlockKind>(kind))) + " " +
                Number(c.blockedBy[static_cast<size_t>(kind)]);
    }
    return text.IsEmpty() ? text : text + Gbk("）");
}

}  // namespace

CString EngineCountsLine(int engine, const EngineCounts& c) {
    return DisplayName(engine) + Gbk("：结果页 ") + Number(c.Requested()) + Gbk("，成功 ") +
           Number(c.read) + Gbk("，无结果 ") + Number(c.noResults) + Gbk("，被拦截 ") +
           Number(c.blocked) + BlockBreakdown(c) + Gbk("，无法识别 ") + Number(c.unrecognised) +
           Gbk("，失败 ") + Number(c.Failed());
}

// 12 read of 20 requested, with 30 linked pages fetched and 4 failed, gives "结果页 12/20 链接 30/34".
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
        // Only a given-up engine shows how many pages it skipped.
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
        // Pages aborted by closing come off both sides. Requested 10, with 3 aborted, 5 blocked
        // and 2 timed out, gives asked 7 and 5 + 5 − 3 = 7, so the engine read nothing. An engine
        // whose pages were all aborted has asked 0 and is left out.
        const int asked = c.Requested() - aborted;
        if (asked > 0 && c.blocked + c.Failed() - aborted == asked) found.push_back(engine);
    }
    return found;
}

CString ReadNothingMessage(const RunCounts& counts, const std::vector<int>& engines) {
    const std::vector<int> failing = EnginesThatReadNothing(counts, engines);
    if (failing.empty()) return CString();
    CString text = Gbk("下列搜索引擎的结果页全部被拦截或失败，没有读到任何结果：\r\n");
    CString scriptOnly;
    bool blocked = false;
    bool failed = false;
    for (int engine : failing) {
        const EngineCounts& c = counts.Of(engine);
        text += EngineCountsLine(engine, c) + FailureBreakdown(c) + "\r\n";
        for (int kind = 1; kind < kBlockKinds; ++kind) {
            if (c.blockedBy[static_cast<size_t>(kind)] == 0) continue;
            // A JavaScript block adds one script-only line for the engine; any other kind turns on
            // the general block advice.
            if (static_cast<BlockKind>(kind) == BlockKind::kJavaScript)
                scriptOnly += DisplayName(engine) +
                              Gbk("只向运行JavaScript的浏览器返回结果页，本程序不运行网页脚本，"
                                  "请改用其他搜索引擎。\r\n");
            else
                blocked = true;
        }
        // Only failures other than aborts turn on the connection advice.
        failed = failed || c.Failed() > c.failed[static_cast<size_t>(FetchFailure::kAborted)];
    }
    // Each cause with what helps against it: more threads or a longer interval do nothing for a
    // page that wants scripts run, and nothing for a network that cannot be reached.
    text += scriptOnly;
    if (blocked)
        text +=
            Gbk("被拦截时可以试试：在“网络设置”中加大搜索间隔；减少从同一网络地址发起的运行；"
                "在“网络设置”中设置代理。\r\n");
    if (failed)
        text += Gbk("连接失败时可以试试：在“网络设置”中检查代理设置，以及CA证书和请求方式。\r\n");
    // Drops the last "\r\n"; there is always one, because at least one engine line was added.
    return text.Left(text.GetLength() - 2);
}

CString NetworkDownText(NetworkFault fault) {
    switch (fault) {
        case NetworkFault::kNone:
            return CString();
        case NetworkFault::kNameUnresolved:
            return Gbk("网络不通：无法解析主机名");
        case NetworkFault::kNoConnection:
            return Gbk("网络不通：无法连接");
    }
    // Reached only for a value outside the enumerators.
    return CString();
}

CString ScriptOnlyText(int engine) {
    return DisplayName(engine) +
           Gbk("只向运行JavaScript的浏览器返回结果页，本程序不运行网页脚本，本次运行不再搜索") +
           DisplayName(engine);
}

CString BackOffText(const BackOffNotice& notice) {
    const CString kind = notice.block == BlockKind::kNone
                             ? CString()
                             : Gbk("（") + Gbk(BlockKindText(notice.block)) + Gbk("）");
    switch (notice.kind) {
        case BackOffNotice::kNone:
            return CString();
        case BackOffNotice::kPaused: {
            // Rounds the pause up to whole seconds: 1500 ms gives 2, and 60000 ms gives 60.
            const long long seconds = (notice.pause.count() + 999) / 1000;
            return DisplayName(notice.engine) + Gbk("被拦截") + kind + Gbk("，暂停") +
                   FormatText("%lld", seconds) + Gbk("秒");
        }
        case BackOffNotice::kGivenUp:
            // An engine given up over JavaScript gets the script-only text instead of the
            // blocks-in-a-row count.
            if (notice.block == BlockKind::kJavaScript) return ScriptOnlyText(notice.engine);
            return DisplayName(notice.engine) + Gbk("连续") + Number(notice.blocksInRow) +
                   Gbk("次被拦截") + kind + Gbk("，本次运行不再搜索") + DisplayName(notice.engine);
    }
    return CString();
}

const char* OutcomeLogName(PageOutcome outcome, PageVerdict verdict, FetchFailure failure,
                           BlockKind block) {
    // "blocked:" and the kind, so that a grep for "blocked" still finds every block.
    static constexpr const char* kBlocked[kBlockKinds] = {
        "blocked:other",     "blocked:javascript", "blocked:captcha", "blocked:antispider",
        "blocked:turnstile", "blocked:http-429",   "blocked:other"};
    switch (outcome) {
        case PageOutcome::kFailed:
            // A failure reported as kNone is logged as a connect failure, just as CountResultsPage
            // counts it.
            return FetchFailureName(failure == FetchFailure::kNone ? FetchFailure::kConnect
                                                                   : failure);
        case PageOutcome::kBlocked:
            return kBlocked[static_cast<size_t>(block)];
        case PageOutcome::kRead:
            // A read page is logged as results even when it was cut under another verdict.
            return VerdictName(PageVerdict::kResults);
        case PageOutcome::kNoResults:
        case PageOutcome::kUnrecognised:
            break;
    }
    // No-results and unrecognised pages log the reader's own verdict.
    return VerdictName(verdict);
}
