// Deciding the character set of a fetched page as a browser decides it, and bringing its text
// into code page 936.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/cstring.h"

// The class of a page's charset that the results-page readers and the forwarding check need.
enum class PageCharset : int {
    kUndetermined = 0,  // another charset, or nothing said: the readers look at the bytes
    kAnsi = 1,          // GB2312, GBK or GB18030
    kUtf8 = 2,
};

// What decided a page's charset.
enum class CharsetSource : int {
    kByteOrderMark,
    kHeader,   // the charset parameter of the Content-Type header
    kMeta,     // a <meta> element within the page's first 1024 bytes
    kContent,  // nothing said: UTF-8 when the bytes are well-formed UTF-8, GB18030 otherwise
};

// The charset a page is read in.
struct PageCharsetDecision {
    std::string name = "UTF-8";  // as iconv names it: "UTF-8", "GB18030", "BIG5-HKSCS", ...
    CharsetSource source = CharsetSource::kContent;

    bool IsUtf8() const { return name == "UTF-8"; }
    bool IsGb18030() const { return name == "GB18030"; }
    PageCharset Class() const;
    bool operator==(const PageCharsetDecision&) const = default;
};

// The prescan reads no further into a page than this.
constexpr size_t kMetaPrescanBytes = 1024;

// The charset a label names, as iconv names it, or "" for a label neither the web's encoding
// labels nor iconv know. Letter case and surrounding blanks aside; GBK and GB2312 labels name
// GB18030, whose subsets they are, and Latin-1 labels name windows-1252, as browsers read them.
std::string CharsetOfLabel(std::string_view label);

// The charset the charset parameter of a Content-Type value names ("" for none or an unknown one).
std::string CharsetFromContentType(std::string_view contentType);

// The charset named by the first <meta charset> or <meta http-equiv="content-type" content>
// within the first kMetaPrescanBytes bytes, read as the HTML standard's prescan reads them
// (comments and other tags skipped, attribute values quoted or not, any letter case); "" for none.
// A UTF-16 label there means UTF-8, as the bytes could not have been read otherwise.
std::string CharsetFromMetaPrescan(std::string_view body);

// The page's charset: a byte-order mark, then the header, then the prescan, then the bytes.
PageCharsetDecision DecideCharset(std::string_view body, std::string_view contentType);
// The same for a caller that holds only the header's class (tests and tools): kUtf8 and kAnsi
// count as a header saying UTF-8 or GB18030.
PageCharsetDecision DecideCharset(std::string_view body, PageCharset fromHeader);

// The page text in code page 936: UTF-8 and other charsets converted (a character code page 936
// lacks as "?"), GB18030 left as it is.
CString DecodePage(CString page, const PageCharsetDecision& charset);
// DecodePage(page, DecideCharset(page, fromHeader)).
CString DecodePage(CString page, PageCharset fromHeader);
