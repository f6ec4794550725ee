// Why a run could not start, as a value: what failed, on which file, and why. The front ends turn
// it into their own words (RunErrorText gives the words both use).
#pragma once

#include <string>

#include "text/cstring.h"

struct RunError {
    enum Kind {
        kNoKeywords,  // the settings hold no keyword
        kRunning,     // a run of this collector is still going on
        kCaFile,      // the extra CA file cannot be read
        kRequestLog,  // the request log cannot be opened for writing
        kOutputFile,  // the output file cannot be opened
    };
    Kind kind = kNoKeywords;
    std::string path;    // the file concerned (file system's encoding); empty for none
    std::string reason;  // the system's words (UTF-8); empty when there are none
};

// The message a front end shows for a refused start, in code page 936: "请先导入关键字!",
// "无法读取CA证书文件：PATH（REASON）", "无法写入请求日志文件：PATH（REASON）",
// "无法打开结果文件：PATH（REASON）".
CString RunErrorText(const RunError& error);
