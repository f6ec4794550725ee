#include "engine/page_verdict.h"

#include "engine/url_resolve.h"

namespace {

// The block that the final address shows, or an empty text.
std::string_view BlockByAddress(const PageEvidence& evidence) {
    const std::optional<UrlLocation> where = LocationOf(evidence.finalUrl);
    if (!where) return {};
    if (where->path.starts_with("/sorry/")) return "sorry page";
    if (where->host == "wappass.baidu.com") return "wappass.baidu.com";
    const bool sogou = evidence.sogouEngine || HostOnDomain(where->host, "sogou.com");
    if (sogou && where->path.starts_with("/antispider")) return "antispider";
    return {};
}

PageJudgement Judged(PageVerdict verdict, std::string reason) {
    return {verdict, std::move(reason)};
}

}  // namespace

PageJudgement JudgePage(const PageEvidence& evidence) {
    if (evidence.status == 429) return Judged(PageVerdict::kBlocked, "http 429");
    if (const std::string_view block = BlockByAddress(evidence); !block.empty())
        return Judged(PageVerdict::kBlocked, std::string(block));
    if (!evidence.resultsMarkup && !evidence.blockMarker.empty())
        return Judged(PageVerdict::kBlocked, std::string(evidence.blockMarker));
    if (evidence.links > 0)
        return Judged(PageVerdict::kResults,
                      evidence.links == 1 ? "1 link" : std::to_string(evidence.links) + " links");
    if (evidence.resultsMarkup) return Judged(PageVerdict::kResults, "engine links only");
    if (evidence.scriptShell && evidence.noResultsMarker.empty())
        return Judged(PageVerdict::kBlocked, "javascript shell");
    if (evidence.addressesFound > 0) return Judged(PageVerdict::kResults, "addresses only");
    if (!evidence.noResultsMarker.empty())
        return Judged(PageVerdict::kNoResults, std::string(evidence.noResultsMarker));
    if (evidence.status != 0 && (evidence.status < 200 || evidence.status > 299))
        return Judged(PageVerdict::kUnrecognised, "http " + std::to_string(evidence.status));
    return Judged(PageVerdict::kUnrecognised, "no known markup");
}
