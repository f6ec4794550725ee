#include "engine/contact_links.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/seen_urls.h"
#include "engine/site_key.h"
#include "text/ascii.h"

namespace {

struct Candidate {
    ContactLink link;
    int score = 0;
    size_t order = 0;
};

int KindScore(ContactKind kind) {
    switch (kind) {
        case ContactKind::kContact:
            return 400;
        case ContactKind::kAbout:
            return 300;
        case ContactKind::kHome:
            return 200;
        case ContactKind::kPeople:
            return 100;
    }
    return 0;
}

// The score of a link by its text and its URL; nothing when neither names a contact page.
std::optional<Candidate> Score(const PageLink& link) {
    const std::optional<ContactMatch> text = MatchContactText(ContactText(link.text));
    const std::optional<ContactKind> url = MatchContactUrl(link.url);
    if (!text && !url) return std::nullopt;
    const int byText = text ? KindScore(text->kind) + (text->whole ? 40 : 30) : 0;
    const int byUrl = url ? KindScore(*url) + 10 : 0;
    Candidate c;
    c.link.kind = byText >= byUrl ? text->kind : *url;
    c.score = std::max(byText, byUrl) + (text && url && text->kind == *url ? 10 : 0);
    return c;
}

// The key under which two links lead to one page: the visit key without its scheme, a "www."
// before the host, or letter case, which a site's www. and bare names, http and https, and
// servers that ignore case all serve alike.
std::string PageKey(const std::string& visitKey) {
    std::string key = AsciiLowered(visitKey.substr(visitKey.find("://") + 3));
    return key.starts_with("www.") ? key.substr(4) : key;
}

bool IsFile(std::string_view visitKey) {
    static constexpr std::string_view kExtensions[] = {
        ".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx", ".zip",  ".rar",
        ".7z",  ".gz",  ".tar",  ".jpg", ".jpeg", ".png", ".gif",  ".webp", ".svg",
        ".bmp", ".ico", ".mp3",  ".mp4", ".avi",  ".mov", ".wmv",  ".flv",  ".exe",
        ".apk", ".dmg", ".iso",  ".css", ".js",   ".xml", ".rss",  ".json"};
    std::string_view path = visitKey.substr(0, std::min(visitKey.find('?'), visitKey.size()));
    const std::string lower = AsciiLowered(std::string(path.substr(path.rfind('/'))));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](std::string_view e) { return lower.ends_with(e); });
}

// The home page of the site the page is on, as its own host serves it.
std::string HomeOf(const std::string& visitKey) {
    return visitKey.substr(0, visitKey.find('/', visitKey.find("://") + 3) + 1);
}

bool IsHome(const std::string& visitKey) {
    const std::string home = HomeOf(visitKey);
    if (visitKey == home) return true;
    const std::string rest = AsciiLowered(visitKey.substr(home.size()));
    return rest.find_first_of("/?") == std::string::npos &&
           (rest.starts_with("index.") || rest.starts_with("default."));
}

}  // namespace

std::vector<ContactLink> ContactLinks(std::string_view pageUrl, const std::vector<PageLink>& links,
                                      size_t limit) {
    const std::optional<std::string> page = VisitKey(pageUrl);
    if (!page) return {};
    const std::optional<std::string> site = SiteKeyOfUrl(*page);
    std::unordered_map<std::string, Candidate> best;  // by page key
    best.emplace(PageKey(*page), Candidate{});        // the page itself is never one
    const auto consider = [&](const std::string& key, Candidate c) {
        const auto [it, added] = best.emplace(PageKey(key), c);
        if (!added && it->second.score < c.score && it->second.score > 0) {
            c.order = it->second.order;  // the first place the page was linked from stands
            it->second = std::move(c);
        }
    };
    // One home page at most: a link to the bare host's from a page on www. is the same page.
    const bool onHome = IsHome(*page);
    bool haveHome = onHome;
    for (size_t i = 0; i < links.size(); ++i) {
        const std::optional<std::string> key = VisitKey(links[i].url);
        if (!key || IsFile(*key) || SiteKeyOfUrl(*key) != site) continue;
        std::optional<Candidate> c;
        if (IsHome(*key)) {
            if (std::exchange(haveHome, true)) continue;
            c = Candidate{{"", ContactKind::kHome}, KindScore(ContactKind::kHome), 0};
        } else if (!(c = Score(links[i]))) {
            continue;
        }
        c->link.url = *key;
        c->order = i + 1;
        consider(*key, std::move(*c));
    }
    if (!haveHome) {
        const std::string home = HomeOf(*page);
        consider(
            home,
            Candidate{{home, ContactKind::kHome}, KindScore(ContactKind::kHome), links.size() + 1});
    }
    std::vector<Candidate> ranked;
    for (auto& [key, c] : best)
        if (c.score > 0) ranked.push_back(std::move(c));
    std::sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    });
    ranked.resize(std::min({ranked.size(), limit, kMaxContactLinks}));
    std::vector<ContactLink> result;
    for (Candidate& c : ranked) result.push_back(std::move(c.link));
    return result;
}
