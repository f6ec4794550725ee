#include "engine/link_parse.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "text/gbk.h"

namespace {

constexpr std::string_view kHref = "href=\"";

// Where one result number's marker first occurs on the page.
struct Marker {
    int64_t number;
    int position;
};

// The number written between the quotes at `p` ("12\"" gives 12) in the form "%d" prints: no
// leading zeros, no plus sign, no "-0", within the range of int.
std::optional<int64_t> PrintedNumberAt(std::string_view page, size_t p) {
    size_t digits = p;
    const bool negative = digits < page.size() && page[digits] == '-';
    if (negative) ++digits;
    size_t end = digits;
    while (end < page.size() && end - digits <= 10 && page[end] >= '0' && page[end] <= '9') ++end;
    if (end == digits || end - digits > 10 || end >= page.size() || page[end] != '"')
        return std::nullopt;
    if (page[digits] == '0' && (end - digits > 1 || negative)) return std::nullopt;
    int64_t value = 0;
    for (size_t i = digits; i < end; ++i) value = value * 10 + (page[i] - '0');
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

// Positions of "id=\"" that start a character, in page order, as repeated Finds would give them.
// The scan goes from quote to quote: quotes are far rarer than the letters of the marker, above
// all in long runs of text, and memchr passes over the rest at full speed.
template <typename Visit>
void ForEachIdAttribute(std::string_view page, Visit visit) {
    const char* s = page.data();
    const size_t n = page.size();
    size_t boundary = 0;  // a known character start at or before the next candidate
    for (size_t q = 3; q < n;) {
        const void* hit = std::memchr(s + q, '"', n - q);
        if (!hit) return;
        q = static_cast<size_t>(static_cast<const char*>(hit) - s);
        const size_t p = q - 3;
        if (std::memcmp(s + p, "id=", 3) == 0) {
            if (gbk::IsCharBoundary(s, boundary, p)) {
                boundary = p;
                visit(p);
            } else {
                boundary = p + 1;  // "i" was the second byte of a character
            }
        }
        ++q;
    }
}

// The first marker of every number in [first, last], in number order, found in one pass.
std::vector<Marker> FindMarkers(const CString& page, int64_t first, int64_t last) {
    std::vector<Marker> markers;
    ForEachIdAttribute(page.view(), [&](size_t p) {
        std::optional<int64_t> n = PrintedNumberAt(page.view(), p + 4);
        if (n && *n >= first && *n <= last) markers.push_back({*n, static_cast<int>(p)});
    });
    // Keep the first occurrence of each number: the sort is stable, so it leads its group.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.number < b.number; });
    markers.erase(
        std::unique(markers.begin(), markers.end(),
                    [](const Marker& a, const Marker& b) { return a.number == b.number; }),
        markers.end());
    return markers;
}

// Answers "first occurrence at or after p" for positions that never decrease, scanning each part
// of the page at most once: an answer at or after p is also the answer for every later p up to
// it, and a search that failed fails for every later p too.
class ForwardFinder {
public:
    ForwardFinder(const CString& page, std::string_view what) : m_page(page), m_what(what) {}

    int From(int p) {
        if (!m_exhausted && (m_last < 0 || m_last < p)) {
            m_last = m_page.Find(m_what, p);
            m_exhausted = m_last < 0;
        }
        return m_exhausted ? -1 : m_last;
    }

private:
    const CString& m_page;
    std::string_view m_what;
    int m_last = -1;
    bool m_exhausted = false;
};

}  // namespace

int ParseBaiduLinks(CString page, CStringArray& links, int base, int count) {
    links.RemoveAll();
    if (count <= 0) return 0;
    const int64_t first = static_cast<int64_t>(base) + 1;
    const int64_t last = static_cast<int64_t>(base) + count;
    std::vector<Marker> markers = FindMarkers(page, first, last);

    // The link of each marker, looked up in page order so the searches only move forward.
    std::vector<size_t> byPosition(markers.size());
    for (size_t i = 0; i < markers.size(); ++i) byPosition[i] = i;
    std::sort(byPosition.begin(), byPosition.end(),
              [&](size_t a, size_t b) { return markers[a].position < markers[b].position; });
    std::vector<std::pair<int, int>> spans(markers.size(), {-1, -1});  // link start, end
    ForwardFinder hrefs(page, kHref);
    ForwardFinder quotes(page, "\"");
    for (size_t i : byPosition) {
        int href = hrefs.From(markers[i].position);
        if (href < 0) break;
        const int start = href + static_cast<int>(kHref.size());
        spans[i] = {start, quotes.From(start)};
    }

    for (const auto& [start, end] : spans)
        if (start >= 0 && end > start) links.Add(page.Mid(start, end - start));
    return links.GetSize();
}

int ParseGoogleLinks(CString page, CStringArray& links) {
    links.RemoveAll();
    int pos = 0;
    for (;;) {
        int heading = page.Find("<h3 class=\"r\">", pos);
        if (heading < 0) break;
        int href = page.Find(kHref, heading);
        if (href < 0) break;
        const int start = href + static_cast<int>(kHref.size());
        int end = page.Find('"', start);
        if (end < 0) break;
        if (end > start) links.Add(page.Mid(start, end - start));
        pos = end;
    }
    return links.GetSize();
}
