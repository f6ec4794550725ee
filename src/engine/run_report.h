// The texts in which a run's counts and its back-off are shown: the fifth status pane and its
// tooltip, the line per engine, the message at the end of a run that read nothing from an engine.
// All in code page 936.
#pragma once

#include <vector>

#include "engine/job_scheduler.h"
#include "engine/run_counts.h"
#include "text/cstring.h"

// "<display name>：结果页 R，成功 S，无结果 N，被拦截 B，无法识别 U，失败 F"
CString EngineCountsLine(int engine, const EngineCounts& counts);

// The short text of the counts pane: "结果页 S/R 链接 F/L" (read of requested, fetched of
// linked pages asked for).
CString CountsPaneText(const RunCounts& counts);

// The tooltip of the counts pane: a line per engine of the run with its failures by reason and
// whether it was given up, then the linked pages, the finds and the protected addresses, lines
// separated by "\n".
CString CountsTipText(const RunCounts& counts, const std::vector<int>& engines);

// The engines of the run whose results pages were all blocked or failed (pages ended on purpose,
// by closing, aside), with at least one asked for.
std::vector<int> EnginesThatReadNothing(const RunCounts& counts, const std::vector<int>& engines);

// The message for those engines: each with its counts, then what to try. Empty for none.
CString ReadNothingMessage(const RunCounts& counts, const std::vector<int>& engines);

// Pane 0's text for a pause or a given-up engine, naming the kind of block
// ("百度被拦截（验证码页）， 暂停60秒"); empty for no notice.
CString BackOffText(const BackOffNotice& notice);

// An engine that answers only browsers that run scripts, given up: "谷歌只向运行JavaScript的浏览器
// 返回结果页，本程序不运行网页脚本，本次运行不再搜索谷歌".
CString ScriptOnlyText(int engine);

// The stop of a run that could not reach the network: "网络不通：无法解析主机名" or
// "网络不通：无法连接"; empty for kNone.
CString NetworkDownText(NetworkFault fault);

// The outcome of a results page as the request log writes it: the verdict's name, or the
// failure's; a block as "blocked:" and its kind ("blocked:captcha").
const char* OutcomeLogName(PageOutcome outcome, PageVerdict verdict, FetchFailure failure,
                           BlockKind block = BlockKind::kOther);
