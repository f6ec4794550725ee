#include "engine/page_harvest.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/address.h"
#include "engine/address_anchors.h"
#include "engine/rendered_markup.h"
#include "text/ascii.h"
#include "text/charset_decode.h"
#include "text/gbk.h"

namespace {

// How much markup around an anchor is read: enough for a local part of 64 characters and a long
// domain, each character written as a reference ("&#x6d;") or split by markup.
constexpr size_t kBefore = 400;
constexpr size_t kAfter = 640;
// Stretches whose anchors crowd together are read as one, up to this length.
constexpr size_t kLongestStretch = 64 << 10;

// A run of the page read as one, and the anchors it answers for (the ones between `first` and
// `last`); a neighbour may read the same markup for its own anchors.
struct Stretch {
    size_t from = 0;
    size_t to = 0;
    uint32_t first = 0;
    uint32_t last = 0;
};

std::vector<Stretch> StretchesOf(const std::vector<uint32_t>& anchors, size_t size) {
    std::vector<Stretch> stretches;
    for (uint32_t a : anchors) {
        const size_t from = a > kBefore ? a - kBefore : 0;
        const size_t to = std::min(size, static_cast<size_t>(a) + kAfter);
        if (!stretches.empty() && from <= stretches.back().to &&
            to - stretches.back().from <= kLongestStretch) {
            stretches.back().to = to;
            stretches.back().last = a;
        } else {
            stretches.push_back({from, to, a, a});
        }
    }
    return stretches;
}

struct Found {
    uint32_t origin;
    std::string address;
};

// Where a mailto: target ends: at a blank, a mark no address holds, or the quote it was opened
// with ("location='mailto:…'"); an apostrophe otherwise belongs to it ("o'brien@…").
bool IsTargetEnd(char c, char opener) {
    return (c != 0 && std::strchr(" \t\r\n\f\"<>()[]\\", c) != nullptr) ||
           (c == '\'' && opener == '\'');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int hi, lo;
        if (s[i] == '%' && i + 2 < s.size() && (hi = HexValue(s[i + 1])) >= 0 &&
            (lo = HexValue(s[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "mailto:" in any letter case, from `from` on.
size_t FindMailto(std::string_view text, size_t from) {
    for (size_t i = from; i + 7 <= text.size(); ++i)
        if ((text[i] | 0x20) == 'm' && (text[i + 6] == ':') &&
            AsciiEqualsNoCase(text.substr(i, 7), "mailto:"))
            return i;
    return std::string_view::npos;
}

// Reads the addresses of one piece whose anchors lie between `first` and `last`.
class PieceReader {
public:
    PieceReader(const RenderedPiece& piece, uint32_t first, uint32_t last, std::vector<Found>& out)
        : m_piece(piece), m_text(piece.text), m_first(first), m_last(last), m_out(out) {}

    void Read() {
        if (m_piece.hint) return;
        Mailtos();
        if (m_piece.attribute && m_spans.empty() && Whole()) return;
        for (const RenderedMark& mark : m_piece.marks) {
            if (m_text[mark.index] != '@' || !Own(mark.origin) || Consumed(mark.index)) continue;
            Add(mark.origin, ReadRunningAddress(m_text, mark.index));
        }
    }

private:
    bool Own(uint32_t origin) const { return origin >= m_first && origin <= m_last; }

    bool Consumed(size_t index) const {
        for (const auto& [from, to] : m_spans)
            if (index >= from && index < to) return true;
        return false;
    }

    void Add(uint32_t origin, const AddressReading& reading) {
        if (!reading.address.empty()) m_out.push_back({origin, reading.address});
    }

    // The first "@" or "%40" of the piece between two of its places.
    const RenderedMark* FirstAnchor(size_t from, size_t to) const {
        for (const RenderedMark& mark : m_piece.marks)
            if (mark.index >= from && mark.index < to &&
                (m_text[mark.index] == '@' || m_text.substr(mark.index, 3) == "%40"))
                return &mark;
        return nullptr;
    }

    // mailto: targets, percent-decoded, cut at "?" and split at "," (and ";", which mail programs
    // take too).
    void Mailtos() {
        for (size_t m = FindMailto(m_text, 0); m != std::string_view::npos;
             m = FindMailto(m_text, m + 7)) {
            const size_t target = m + 7;
            const char opener = m > 0 ? m_text[m - 1] : 0;
            size_t end = target;
            while (end < m_text.size() && !IsTargetEnd(m_text[end], opener)) ++end;
            const RenderedMark* anchor = FirstAnchor(target, end);
            if (!anchor) continue;
            m_spans.emplace_back(m, end);
            if (!Own(anchor->origin)) continue;
            std::string decoded = PercentDecoded(m_text.substr(target, end - target));
            decoded.resize(std::min(decoded.size(), decoded.find('?')));
            std::string_view rest(decoded);
            while (!rest.empty()) {
                const size_t cut = rest.find_first_of(",;");
                const std::string_view part = rest.substr(0, cut);
                rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
                const AddressReading whole = ReadDelimitedAddress(part, Delimited::kMailto);
                if (!whole.address.empty() || whole.junk) {
                    Add(anchor->origin, whole);
                    continue;
                }
                for (size_t at = part.find('@'); at != std::string_view::npos;
                     at = part.find('@', at + 1))
                    Add(anchor->origin, ReadRunningAddress(part, at));
            }
        }
    }

    // An attribute value that is one address as a whole. True when it was read so.
    bool Whole() {
        const RenderedMark* anchor = FirstAnchor(0, m_text.size());
        if (!anchor) return false;
        const AddressReading reading = ReadDelimitedAddress(m_text, Delimited::kAttribute);
        if (reading.address.empty() && !reading.junk) return false;
        if (Own(anchor->origin)) Add(anchor->origin, reading);
        return true;
    }

    const RenderedPiece& m_piece;
    std::string_view m_text;
    uint32_t m_first, m_last;
    std::vector<Found>& m_out;
    std::vector<std::pair<size_t, size_t>> m_spans;  // mailto: targets, read as such
};

void ReadStretch(const RenderedStretch& stretch, uint32_t first, uint32_t last,
                 std::vector<Found>& out) {
    PieceReader(stretch.text, first, last, out).Read();
    for (const RenderedPiece& piece : stretch.attributes)
        PieceReader(piece, first, last, out).Read();
}

// The finds of a page in UTF-8 (`gb18030` false) or GB18030, by the page offset of their "@".
std::vector<Found> FindAddresses(std::string_view page, bool gb18030, int* protectedAddresses) {
    const PageAnchors anchors = FindAnchors(page, gb18030);
    *protectedAddresses = anchors.protectedAddresses;
    std::vector<Found> found;
    std::string utf8;
    std::vector<AsciiRun> runs;
    for (Stretch s : StretchesOf(anchors.at, page.size())) {
        if (gb18030) {
            if (!gbk::IsCharBoundary(page.data(), 0, s.from)) ++s.from;
            if (s.to < page.size() && !gbk::IsCharBoundary(page.data(), 0, s.to)) ++s.to;
            utf8.clear();
            runs.clear();
            AppendGb18030AsUtf8(page.substr(s.from, s.to - s.from), utf8, &runs);
            ReadStretch(RenderMarkup(utf8, {static_cast<uint32_t>(s.from), &runs}), s.first, s.last,
                        found);
            continue;
        }
        // A stretch begins and ends on whole characters.
        while (s.from < s.first && (static_cast<unsigned char>(page[s.from]) & 0xC0) == 0x80)
            ++s.from;
        while (s.to < page.size() && (static_cast<unsigned char>(page[s.to]) & 0xC0) == 0x80)
            ++s.to;
        ReadStretch(RenderMarkup(page.substr(s.from, s.to - s.from),
                                 {static_cast<uint32_t>(s.from), nullptr}),
                    s.first, s.last, found);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.origin < b.origin; });
    return found;
}

size_t FindTagNoCase(std::string_view page, std::string_view tag, size_t from) {
    for (size_t p = from; p < page.size();) {
        const void* hit = std::memchr(page.data() + p, '<', page.size() - p);
        if (!hit) break;
        p = static_cast<size_t>(static_cast<const char*>(hit) - page.data());
        if (AsciiStartsWithNoCase(page.substr(p), tag)) return p;
        ++p;
    }
    return std::string_view::npos;
}

// The bytes between the first "<title", the ">" after it and the next "</title".
std::string_view TitleBytes(std::string_view page) {
    const size_t open = FindTagNoCase(page, "<title", 0);
    if (open == std::string_view::npos) return {};
    const size_t gt = page.find('>', open + 6);
    if (gt == std::string_view::npos) return {};
    const size_t close = FindTagNoCase(page, "</title", gt + 1);
    if (close == std::string_view::npos) return {};
    return page.substr(gt + 1, close - gt - 1);
}

PageHarvest Harvest(std::string_view page, bool gb18030) {
    PageHarvest harvest;
    const std::string_view title = TitleBytes(page);
    if (gb18030)
        AppendGb18030AsUtf8(title, harvest.title);
    else
        harvest.title = std::string(title);
    std::unordered_set<std::string> seen;
    for (Found& f : FindAddresses(page, gb18030, &harvest.protectedAddresses))
        if (seen.insert(f.address).second) harvest.addresses.push_back(std::move(f.address));
    return harvest;
}

}  // namespace

PageHarvest HarvestPage(std::string_view body, const PageCharsetDecision& charset) {
    if (charset.IsUtf8()) {
        if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
        return Harvest(body, false);
    }
    if (charset.IsGb18030()) return Harvest(body, true);
    // Other charsets are rare among the pages served here: the page is decoded whole.
    return Harvest(DecodeCharsetToUtf8(body, charset.name), false);
}
