#include "run/run_error.h"

#include "io/file_outcomes.h"
#include "text/code_page.h"

namespace {

CString Place(const char* what, const RunError& error) {
    return Gbk(what) + Gbk(error.path) + Gbk("（") + Gbk(error.reason) + Gbk("）");
}

}  // namespace

CString RunErrorText(const RunError& error) {
    switch (error.kind) {
        case RunError::kNoKeywords:
            return Gbk("请先导入关键字!");
        case RunError::kRunning:
            return Gbk("正在运行");
        case RunError::kCaFile:
            return Place("无法读取CA证书文件：", error);
        case RunError::kRequestLog:
            return Place("无法写入请求日志文件：", error);
        case RunError::kOutputFile:
            return OutputOpenFailureText(Gbk(error.path), error.reason);
    }
    return CString();
}
