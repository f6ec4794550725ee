// The character encoding of a results page as it arrived, and the page in UTF-8 for the parser.
#pragma once

#include <string>
#include <string_view>

#include "engine/page_charset.h"

enum class PageEncoding { kUtf8, kGbk };

// The encoding of `body`: a UTF-8 byte-order mark first, then the fetcher's decision; a page it
// could not decide is UTF-8 when its bytes are well-formed UTF-8 and GBK otherwise, as a browser
// set to Chinese reads it.
PageEncoding EncodingOf(std::string_view body, PageCharset charset);

// The body in UTF-8: a GBK body converted, each malformed character as "?"; a UTF-8 body as it
// is, without its byte-order mark (the parser replaces malformed bytes itself).
std::string BodyAsUtf8(std::string_view body, PageEncoding encoding);
