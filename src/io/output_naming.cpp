// The output file's name: the first keyword made safe for it, the default folder, the field's tip.
#include "io/output_naming.h"

#include <algorithm>
#include <string>

#include "platform/file_system.h"
#include "text/code_page.h"

CString OutputPathTip(const CString& runPath) {
    return runPath.IsEmpty() ? Gbk("开始时，#firstkeyword# 换成第一个关键字")
                             : Gbk("本次运行的结果文件：") + runPath;
}

namespace {

// Bytes of a UTF-8 character starting with this byte (1 for a byte that starts none).
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string SafeFileNamePart(std::string_view keyword) {
    if (keyword == "." || keyword == "..") return "_";
    std::string out;
    size_t weight = 0;
    for (size_t i = 0; i < keyword.size();) {
        const unsigned char c = static_cast<unsigned char>(keyword[i]);
        const size_t len = std::min(Utf8Length(c), keyword.size() - i);
        // What the character takes in code page 936: one byte for ASCII, two for the others.
        weight += len == 1 ? 1 : len == 4 ? 3 : 2;
        if (weight > kMaxFileNameKeywordBytes) break;
        if (len == 1 && (c == '/' || c == '\\' || c < 0x20 || c == 0x7F))
            out += '_';
        else
            out.append(keyword.substr(i, len));
        i += len;
    }
    return out;
}

CString DefaultOutputFolder(const CString& appDir, const std::string& homeFolder) {
    if (IsWritableFolder(FsPath(appDir))) return appDir;
    CString home;
    if (homeFolder.empty() || !GbkExact(homeFolder, &home)) return appDir;
    return home;
}
