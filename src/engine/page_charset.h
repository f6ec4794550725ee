// Deciding the character set of a fetched page and bringing its text into code page 936.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/cstring.h"

enum class PageCharset : int {
    kUndetermined = 0,
    kAnsi = 1,  // GB2312, GBK or GB18030: used as it is
    kUtf8 = 2,
};

// A Content-Type value of this many bytes or more is ignored.
constexpr size_t kMaxContentTypeBytes = 100;

// The class a Content-Type value names: "utf-8" or "utf8" anywhere in it before "gb2312",
// "charset=gbk" or "gb18030", letter case aside; undetermined for anything else.
PageCharset CharsetFromContentType(std::string_view contentType);

// The class the page's own head section names between "<head>" and "<title>": GB2312 before
// UTF-8; undetermined when the page names neither there or lacks either tag.
PageCharset CharsetFromHeadSection(const CString& page);

// The page text in code page 936: converted from UTF-8 when the header said so, or when the
// header decided nothing and the head section says so; otherwise unchanged.
CString DecodePage(CString page, PageCharset fromHeader);
