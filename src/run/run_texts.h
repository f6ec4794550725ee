// Texts of a run that both front ends show, in UTF-8 (the window converts them to code page 936).
#pragma once

#include <string>
#include <string_view>

#include "run/run_events.h"

// String 103 of the string table: the network library could not be started.
inline constexpr const char* kNetworkStartupFailed = "Windows 通信端口初始化失败。";

// A page's title as its finds carry it: lower case (ASCII letters, and the letters code page 936
// has in both cases: full-width Latin, Greek, Cyrillic), trimmed of blanks at both ends; a
// malformed sequence becomes "?".
std::string TitleOfFind(std::string_view title);

// "<engine>-<query>-<page from 1>", the job pane's text for a results page: "百度-手机-1". An
// engine the table does not know is "未知搜索".
std::string JobText(const JobNote& job);

// The end of a run as status pane 0 and the console say it: "已停止!", "已停止! 结果已保存到
// PATH" when the output file took finds, "已停止! 有N条结果未能写入结果文件" when it missed some.
std::string EndOfRunText(const RunSummary& summary);
