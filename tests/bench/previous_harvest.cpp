/*
 * Rebuilds the earlier harvest so it can be timed. PreviousDecode takes the charset from the
 * Content-Type, or failing that from the text between "<head>" and "<title>", and converts the
 * page into code page 936 only when UTF-8 is found. PreviousAddresses runs on that decoded page:
 * it grows each "@" both ways over a fixed alphabet, checks the result's shape and extension, and
 * keeps the first copy of each address.
 */
#include "bench/previous_harvest.h"

#include <array>
#include <unordered_set>

#include "text/ascii.h"
#include "text/code_page.h"
#include "text/gbk.h"

namespace {

enum class Class { kUndetermined, kAnsi, kUtf8 };

Class FromContentType(std::string_view contentType) {
    // Empty values and values of 100 characters or more decide nothing. UTF-8 is tested first, so
    // a value that names both gives kUtf8, and gbk counts only when written as charset=gbk.
    if (contentType.empty() || contentType.size() >= 100) return Class::kUndetermined;
    CString value(contentType);
    value.MakeLower();
    if (value.Find("utf-8") >= 0 || value.Find("utf8") >= 0) return Class::kUtf8;
    if (value.Find("gb2312") >= 0 || value.Find("charset=gbk") >= 0 || value.Find("gb18030") >= 0)
        return Class::kAnsi;
    return Class::kUndetermined;
}

Class FromHeadSection(const CString& page) {
    // Both tags are found case-sensitively in the raw page, so "<HEAD>" or a missing "<title>"
    // after the head leaves the charset undetermined.
    const int head = page.Find("<head>");
    if (head < 0) return Class::kUndetermined;
    const int title = page.Find("<title>", head);
    if (title < 0) return Class::kUndetermined;
    CString section = page.Mid(head, title - head);
    section.MakeLower();
    if (section.Find("charset=gb2312") >= 0) return Class::kAnsi;
    if (section.Find("charset=utf-8") >= 0) return Class::kUtf8;
    return Class::kUndetermined;
}

constexpr std::array<bool, 256> MakeAlphabet() {
    std::array<bool, 256> a{};
    for (char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-abcdefghijklmnopqrstuvwxyz.0123456789"))
        a[static_cast<unsigned char>(c)] = true;
    return a;
}
constexpr std::array<bool, 256> kAlphabet = MakeAlphabet();

bool InAlphabet(char c) {
    return kAlphabet[static_cast<unsigned char>(c)];
}

CString ExpandAddress(const CString& text, int at) {
    const char* s = text.GetString();
    const int n = text.GetLength();
    int l = at - 1;
    while (l >= 0 && InAlphabet(s[l])) --l;
    int localStart = l + 1;
    // When gbk::IsCharBoundary reports that the start is not a boundary, the first byte is dropped
    // so the address does not begin inside a character.
    if (localStart < at && !gbk::IsCharBoundary(s, 0, static_cast<size_t>(localStart)))
        ++localStart;
    int r = at + 1;
    while (r < n && InAlphabet(s[r])) ++r;
    int domainEnd = r;
    if (domainEnd > at + 1 && s[domainEnd - 1] == '.') --domainEnd;
    const std::string_view local(s + localStart, static_cast<size_t>(at - localStart));
    const std::string_view domain(s + at + 1, static_cast<size_t>(domainEnd - at - 1));
    // Both sides must be non-empty and the domain must hold a dot, so "a@b" and "@ex.com" yield an
    // empty string.
    if (local.empty() || domain.empty() || domain.find('.') == std::string_view::npos)
        return CString();
    return CString(s + localStart, static_cast<size_t>(domainEnd - localStart));
}

bool EndsInFileExtension(std::string_view address) {
    static constexpr std::string_view kExtensions[] = {"png", "jpg", "jpeg", "gif", "webp",
                                                       "svg", "bmp", "ico",  "css", "js"};
    const size_t dot = address.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view label = address.substr(dot + 1);
    for (std::string_view ext : kExtensions)
        if (AsciiEqualsNoCase(label, ext)) return true;
    return false;
}

}  // namespace

CString PreviousDecode(std::string_view body, std::string_view contentType) {
    CString page(body);
    Class charset = FromContentType(contentType);
    if (charset == Class::kUndetermined) charset = FromHeadSection(page);
    if (charset == Class::kUtf8) ConvertUtf8ToGbkInPlace(page);
    return page;
}

std::vector<std::string> PreviousAddresses(const CString& page) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> found;
    // pos moves only one byte past each hit, so every "@" is expanded, even one inside an address
    // already taken.
    for (int pos = 0, hit; (hit = page.Find("@", pos)) >= 0;) {
        pos = hit + 1;
        const CString address = ExpandAddress(page, hit);
        const std::string_view a = address.view();
        if (a.empty() || a.front() == '.' || a.back() == '.' || EndsInFileExtension(a) ||
            seen.count(address.str()) != 0)
            continue;
        seen.insert(address.str());
        found.push_back(address.str());
    }
    return found;
}
