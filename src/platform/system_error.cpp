#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace {

struct ErrorReason {
    int number;
    const char* text;
};

// The reasons a refused file is likely to have, in the words Chinese systems use for them.
constexpr ErrorReason kReasons[] = {
    {ENOENT, "没有那个文件或目录"}, {EACCES, "权限不够"},       {EPERM, "不允许的操作"},
    {ENOSPC, "磁盘空间不足"},       {EDQUOT, "超出磁盘限额"},   {EROFS, "只读文件系统"},
    {EISDIR, "是一个目录"},         {ENOTDIR, "不是目录"},      {ENAMETOOLONG, "文件名过长"},
    {ELOOP, "符号链接的层数过多"},  {EFBIG, "文件过大"},        {EIO, "输入/输出错误"},
    {EMFILE, "打开的文件过多"},     {ENFILE, "打开的文件过多"}, {ENOMEM, "内存不足"},
    {ETXTBSY, "文本文件忙"},        {EBUSY, "设备或资源忙"},
};

}  // namespace

const char* ChineseErrorText(int errorNumber) {
    for (const ErrorReason& reason : kReasons)
        if (reason.number == errorNumber) return reason.text;
    return nullptr;
}

std::string SystemErrorText(int errorNumber) {
    if (const char* chinese = ChineseErrorText(errorNumber)) return chinese;
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    return strerror_r(errorNumber, buffer, sizeof buffer);
}
