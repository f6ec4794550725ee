// Texts of a run that both front ends show, in UTF-8 (the window converts them to code page 936).
#pragma once

#include <string>
#include <string_view>

#include "run/run_events.h"

// String 103 of the string table: the network library could not be started, as the window says
// it, and as the console does.
inline constexpr const char* kNetworkStartupFailed = "Windows 通信端口初始化失败。";
inline constexpr const char* kConsoleNetworkStartupFailed = "网络库初始化失败。";

// A page's title as its finds carry it: lower case (ASCII letters, and the letters code page 936
// has in both cases: full-width Latin, Greek, Cyrillic), trimmed of blanks at both ends; a
// malformed sequence becomes "?".
std::string TitleOfFind(std::string_view title);

// "<engine>-<query>-<page from 1>", the job pane's text for a results page: "百度-手机-1". An
// engine the table does not know is "未知搜索".
std::string JobText(const JobNote& job);

// The end of a run as status pane 0 and the console say it: "已停止!", "已停止! 结果已保存到
// PATH" when the output file took finds, "已停止! 有N条结果未能写入结果文件" when it missed some.
// The console says "运行结束!" in place of "已停止!" for a run that ended by itself.
std::string EndOfRunText(const RunSummary& summary, bool endedByItself = false);

// "未搜索的关键字：N个"
std::string UnsearchedKeywordsText(int count);

// What a front end tells at the end of a run that something kept from its work, with what to try
// against that cause, and the keywords it did not search: the network out of reach, or engines
// whose every results page was blocked or failed. Lines end in CR LF; empty when nothing went
// wrong.
std::string EndOfRunMessage(const RunSummary& summary);

// What to try when the network was out of reach.
std::string NetworkDownAdvice();
