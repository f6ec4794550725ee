#include "engine/page_charset.h"

#include "text/code_page.h"

PageCharset CharsetFromContentType(std::string_view contentType) {
    if (contentType.empty() || contentType.size() >= kMaxContentTypeBytes)
        return PageCharset::kUndetermined;
    CString value(contentType);
    value.MakeLower();
    if (value.Find("utf-8") >= 0 || value.Find("utf8") >= 0) return PageCharset::kUtf8;
    if (value.Find("gb2312") >= 0 || value.Find("charset=gbk") >= 0 || value.Find("gb18030") >= 0)
        return PageCharset::kAnsi;
    return PageCharset::kUndetermined;
}

PageCharset CharsetFromHeadSection(const CString& page) {
    int head = page.Find("<head>");
    if (head < 0) return PageCharset::kUndetermined;
    int title = page.Find("<title>", head);
    if (title < 0) return PageCharset::kUndetermined;
    CString section = page.Mid(head, title - head);
    section.MakeLower();
    if (section.Find("charset=gb2312") >= 0) return PageCharset::kAnsi;
    if (section.Find("charset=utf-8") >= 0) return PageCharset::kUtf8;
    return PageCharset::kUndetermined;
}

CString DecodePage(CString page, PageCharset fromHeader) {
    PageCharset charset =
        fromHeader == PageCharset::kUndetermined ? CharsetFromHeadSection(page) : fromHeader;
    if (charset == PageCharset::kUtf8) return ConvertCodePage(page, kCodePageUtf8, kCodePageAnsi);
    return page;
}
