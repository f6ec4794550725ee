/*
 * Feeds one transfer's header lines into ResponseHead: each status line records its code and
 * clears the kept Content-Type, so that what remains belongs to the last response, whose first
 * Content-Type is kept.
 */
#include "engine/response_head.h"

#include "text/ascii.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The three digits after the version of "HTTP/1.0 200 OK".
int ParseStatus(std::string_view line) {
    size_t space = line.find(' ');
    // Needs three digits after the first space: "HTTP/1.1 404 Not Found" gives 404, while "HTTP/2
    // 20" is too short and gives 0.
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

}  // namespace

void ResponseHead::OnHeaderLine(std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {
        m_status = ParseStatus(line);
        m_contentType.clear();
        m_haveContentType = false;
        return;
    }
    // A second Content-Type line of the same response is ignored.
    if (m_haveContentType) return;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    if (!AsciiEqualsNoCase(line.substr(0, colon), "content-type")) return;
    m_contentType = std::string(TrimBlanks(line.substr(colon + 1)));
    m_haveContentType = true;
}
