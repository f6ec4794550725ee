// The search engines the program knows: one entry per engine, and everything that differs
// between engines is read from it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/results_page.h"
#include "text/cstring.h"

// The search engines of a run; 0 ends a list of engines.
enum EngineKind : int {
    kEngineNone = 0,
    kEngineBaidu = 1,
    kEngineGoogleHk = 2,
    kEngineBing = 3,
    kEngineSo360 = 4,
    kEngineSogou = 5,
};

// Number of engines in the table; kinds run from 1 to this.
inline constexpr int kEngineCount = 5;

// How search requests are made. `classic` asks exactly what the engines' older pages were asked;
// `browser` asks what the engines serve today.
enum class RequestProfile : int { kBrowser = 0, kClassic = 1 };
inline constexpr int kRequestProfileCount = 2;
inline constexpr RequestProfile kDefaultRequestProfile = RequestProfile::kBrowser;

// "browser" or "classic".
const char* RequestProfileName(RequestProfile profile);
// The profile of that name, or nothing for any other text.
std::optional<RequestProfile> RequestProfileFromName(std::string_view name);

enum class QueryEncoding { kGbk, kUtf8 };

// The search URL of one engine in one request profile. The template names its parts in braces:
// {host}, {query} (percent-encoded), {size} (the page size) and {number}, the engine's number for
// page p, which is p x numberStep + numberFirst.
struct SearchUrlForm {
    const char* urlTemplate;
    int pageSize;  // results one page holds
    int numberStep;
    int numberFirst;
    QueryEncoding encoding;
};

using ResultsReader = ResultsPageReading (*)(const ResultsPage& page);

struct EngineEntry {
    EngineKind kind;
    const char* displayName;  // UTF-8, as the panes show it
    const char* consoleName;  // as velmora-cli names it
    const char* defaultHost;
    std::array<SearchUrlForm, kRequestProfileCount> forms;  // by RequestProfile
    ResultsReader read;  // the result links of a results page, with its verdict
};

// Every engine, in kind order.
std::span<const EngineEntry> Engines();
// The entry of a kind, or nullptr for any value that names no engine.
const EngineEntry* FindEngine(int kind);
// The entry with that console name, or nullptr.
const EngineEntry* FindEngineByConsoleName(std::string_view name);

const SearchUrlForm& UrlForm(const EngineEntry& engine, RequestProfile profile);

// The URL of results page `page` (from 0) for a query in code page 936.
CString SearchUrl(const EngineEntry& engine, RequestProfile profile, const CString& host,
                  const CString& query, int page);
// The same for a query in UTF-8, sent as it is to the engines that take UTF-8 and in code page
// 936 to those that do not (a character it lacks becomes "?").
CString SearchUrlUtf8(const EngineEntry& engine, RequestProfile profile, const CString& host,
                      std::string_view query, int page);

// The search host of every engine, by kind; each starts as the table's default.
class EngineHosts {
public:
    EngineHosts();
    // The host of that kind; the empty text for a value that names no engine.
    const CString& Get(int kind) const;
    // Ignored for a value that names no engine.
    void Set(int kind, const CString& host);

private:
    std::array<CString, kEngineCount + 1> m_hosts;  // by kind; 0 unused
};
