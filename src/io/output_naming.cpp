// The output file's name: the first keyword made safe for it, the default folder, the field's tip.
#include "io/output_naming.h"

#include <string>

#include "platform/file_system.h"
#include "text/code_page.h"
#include "text/gbk.h"

CString OutputPathTip(const CString& runPath) {
    return runPath.IsEmpty() ? Gbk("开始时，#firstkeyword# 换成第一个关键字")
                             : Gbk("本次运行的结果文件：") + runPath;
}

CString SafeFileNamePart(const CString& keyword) {
    if (keyword == "." || keyword == "..") return "_";
    const size_t kept =
        gbk::CutAtBoundary(keyword.GetString(), keyword.view().size(), kMaxFileNameKeywordBytes);
    std::string out(keyword.view().substr(0, kept));
    for (size_t i = 0; i < out.size();) {
        const size_t len = gbk::CharLength(out.data(), i, out.size());
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (len == 1 && (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)) out[i] = '_';
        i += len;
    }
    return CString(std::move(out));
}

CString DefaultOutputFolder(const CString& appDir, const std::string& homeFolder) {
    if (IsWritableFolder(FsPath(appDir))) return appDir;
    CString home;
    if (homeFolder.empty() || !GbkExact(homeFolder, &home)) return appDir;
    return home;
}
