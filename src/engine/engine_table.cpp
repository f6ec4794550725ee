/*
 * Holds the fixed table of engines and the two request profiles, and turns a query into a
 * results-page URL. SearchUrl and SearchUrlUtf8 pick the engine's form for the profile and
 * percent-encode the query, turning a UTF-8 query into code page 936 first for a GBK form.
 * FilledForm then replaces each brace part of the template. EngineHosts keeps one host per kind,
 * which starts from the table and can be changed, and its slot 0 answers every unknown kind.
 */
#include "engine/engine_table.h"

#include <string>

#include "engine/search_url.h"
#include "text/code_page.h"

namespace {

using Q = QueryEncoding;

// Forms are listed browser first, then classic, as RequestProfile numbers them. The classic forms
// of Baidu and Google are the engines' older URLs to the byte; the newer engines ask the same in
// both profiles but for the scheme.
constexpr EngineEntry kEngines[] = {
    {kEngineBaidu,
     "百度",
     "baidu",
     "www.baidu.com",
     {{{"https://{host}/s?wd={query}&pn={number}&rn={size}&ie=utf-8", 50, 50, 0, Q::kUtf8},
       {"http://{host}/s?wd={query}&pn={number}&rn={size}", 100, 100, 0, Q::kGbk}}},
     ReadBaiduResults},
    {kEngineGoogleHk,
     "谷歌",
     "google",
     "www.google.com.hk",
     {{{"https://{host}/search?q={query}&hl=zh-CN&num={size}&start={number}", 10, 10, 0, Q::kUtf8},
       {"http://{host}/search?q={query}&num={size}&hl=zh-CN&start={number}", 50, 50, 0, Q::kUtf8}}},
     ReadGoogleResults},
    {kEngineBing,
     "必应",
     "bing",
     "cn.bing.com",
     {{{"https://{host}/search?q={query}&first={number}", 10, 10, 1, Q::kUtf8},
       {"http://{host}/search?q={query}&first={number}", 10, 10, 1, Q::kUtf8}}},
     ReadBingResults},
    {kEngineSo360,
     "360搜索",
     "so360",
     "www.so.com",
     {{{"https://{host}/s?q={query}&pn={number}", 10, 1, 1, Q::kUtf8},
       {"http://{host}/s?q={query}&pn={number}", 10, 1, 1, Q::kUtf8}}},
     ReadSo360Results},
    {kEngineSogou,
     "搜狗",
     "sogou",
     "www.sogou.com",
     {{{"https://{host}/web?query={query}&page={number}", 10, 1, 1, Q::kUtf8},
       {"http://{host}/web?query={query}&page={number}", 10, 1, 1, Q::kUtf8}}},
     ReadSogouResults},
};

// FindEngine indexes this array by kind - 1, so the count must stay equal to kEngineCount and the
// entries must stay in kind order.
static_assert(std::size(kEngines) == kEngineCount);

// This array is indexed by the RequestProfile value, so its order must match the enum: browser 0,
// classic 1.
constexpr const char* kProfileNames[kRequestProfileCount] = {"browser", "classic"};

// The value of one {part} of a URL template, appended to `url`; false for an unknown part.
bool AppendPart(std::string_view part, const CString& host, const CString& query, int size,
                int number, std::string& url) {
    if (part == "host")
        url += host.view();
    else if (part == "query")
        url += query.view();
    else if (part == "size")
        url += std::to_string(size);
    else if (part == "number")
        url += std::to_string(number);
    else
        return false;
    return true;
}

}  // namespace

const char* RequestProfileName(RequestProfile profile) {
    return kProfileNames[static_cast<int>(profile)];
}

std::optional<RequestProfile> RequestProfileFromName(std::string_view name) {
    for (int i = 0; i < kRequestProfileCount; ++i)
        if (name == kProfileNames[i]) return static_cast<RequestProfile>(i);
    return std::nullopt;
}

std::span<const EngineEntry> Engines() {
    return kEngines;
}

const EngineEntry* FindEngine(int kind) {
    // Kind k is entry k - 1; 0 (kEngineNone) and anything above kEngineCount give nullptr.
    if (kind < 1 || kind > kEngineCount) return nullptr;
    return &kEngines[kind - 1];
}

const EngineEntry* FindEngineByConsoleName(std::string_view name) {
    for (const EngineEntry& engine : kEngines)
        if (name == engine.consoleName) return &engine;
    return nullptr;
}

const SearchUrlForm& UrlForm(const EngineEntry& engine, RequestProfile profile) {
    // forms is indexed by the profile's number, which is the same order that kProfileNames uses.
    return engine.forms[static_cast<size_t>(profile)];
}

namespace {

// The URL of a page of the form, its query already percent-encoded.
CString FilledForm(const SearchUrlForm& form, const CString& host, const CString& encoded,
                   int page) {
    // For Bing, page 2 gives 2 x 10 + 1 = 21. Baidu's browser form gives 2 x 50 + 0 = 100 for the
    // same page. Sogou's page 0 gives 0 x 1 + 1 = 1.
    const int number = page * form.numberStep + form.numberFirst;
    const std::string_view pattern = form.urlTemplate;
    std::string url;
    url.reserve(pattern.size() + host.view().size() + encoded.view().size());
    for (size_t pos = 0; pos < pattern.size();) {
        const size_t open = pattern.find('{', pos);
        // With no '{' left, or a '{' that has no '}', close is npos and the rest of the template
        // is copied unchanged.
        const size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            url += pattern.substr(pos);
            break;
        }
        url += pattern.substr(pos, open - pos);
        const std::string_view part = pattern.substr(open + 1, close - open - 1);
        if (!AppendPart(part, host, encoded, form.pageSize, number, url))
            url += pattern.substr(open, close - open + 1);
        pos = close + 1;
    }
    return CString(std::move(url));
}

}  // namespace

CString SearchUrl(const EngineEntry& engine, RequestProfile profile, const CString& host,
                  const CString& query, int page) {
    const SearchUrlForm& form = UrlForm(engine, profile);
    // The form's encoding decides the flag that PercentEncode is given.
    return FilledForm(form, host, PercentEncode(query, form.encoding == QueryEncoding::kUtf8),
                      page);
}

CString SearchUrlUtf8(const EngineEntry& engine, RequestProfile profile, const CString& host,
                      std::string_view query, int page) {
    const SearchUrlForm& form = UrlForm(engine, profile);
    // After this step the bytes are already in the form's encoding, so both cases are encoded with
    // the same false flag.
    const CString bytes = form.encoding == QueryEncoding::kUtf8 ? CString(query) : Gbk(query);
    return FilledForm(form, host, PercentEncode(bytes, false), page);
}

EngineHosts::EngineHosts() {
    // Slot 0 is never set and keeps the empty text that Get returns for an unknown kind.
    for (const EngineEntry& engine : kEngines) m_hosts[engine.kind] = engine.defaultHost;
}

const CString& EngineHosts::Get(int kind) const {
    return FindEngine(kind) ? m_hosts[static_cast<size_t>(kind)] : m_hosts[0];
}

void EngineHosts::Set(int kind, const CString& host) {
    // Unknown kinds are dropped here, so slot 0 stays empty.
    if (FindEngine(kind)) m_hosts[static_cast<size_t>(kind)] = host;
}
