/*
 * Turns a page's evidence into a verdict, a reason and a block kind by checking signs in a fixed
 * order, where the first that holds wins. BlockByAddress looks only at the final URL. Blocked
 * never leaves a block with kind kNone; Judged gives every other verdict kNone.
 */
#include "engine/page_verdict.h"

#include "engine/url_resolve.h"

namespace {

struct AddressBlock {
    std::string_view reason;
    BlockKind kind = BlockKind::kNone;
};

// The block that the final address shows; an empty reason when it shows none.
AddressBlock BlockByAddress(const PageEvidence& evidence) {
    const std::optional<UrlLocation> where = LocationOf(evidence.finalUrl);
    if (!where) return {};
    // Reasons are literals, so AddressBlock's string_view outlives the call; an unparsable final
    // URL shows no block.
    if (where->path.starts_with("/sorry/")) return {"sorry page", BlockKind::kCaptcha};
    if (where->host == "wappass.baidu.com") return {"wappass.baidu.com", BlockKind::kCaptcha};
    const bool sogou = evidence.sogouEngine || HostOnDomain(where->host, "sogou.com");
    if (sogou && where->path.starts_with("/antispider"))
        return {"antispider", BlockKind::kAntispider};
    return {};
}

PageJudgement Judged(PageVerdict verdict, std::string reason) {
    return {verdict, std::move(reason), BlockKind::kNone};
}

PageJudgement Blocked(std::string_view reason, BlockKind kind) {
    return {PageVerdict::kBlocked, std::string(reason),
            kind == BlockKind::kNone ? BlockKind::kOther : kind};
}

}  // namespace

PageJudgement JudgePage(const PageEvidence& evidence) {
    // Checked before everything else, so a throttled page is a block even when it holds links.
    if (evidence.status == 429) return Blocked("http 429", BlockKind::kTooManyRequests);
    if (const AddressBlock block = BlockByAddress(evidence); !block.reason.empty())
        return Blocked(block.reason, block.kind);
    if (!evidence.resultsMarkup && !evidence.blockMarker.empty())
        return Blocked(evidence.blockMarker, evidence.blockKind);
    if (evidence.links > 0)
        return Judged(PageVerdict::kResults,
                      evidence.links == 1 ? "1 link" : std::to_string(evidence.links) + " links");
    if (evidence.resultsMarkup) return Judged(PageVerdict::kResults, "engine links only");
    // Results markup returned earlier, so this needs neither it nor links; a shell that shows
    // no-results words falls through.
    if (evidence.scriptShell && evidence.noResultsMarker.empty())
        return Blocked("javascript shell", BlockKind::kJavaScript);
    if (evidence.addressesFound > 0) return Judged(PageVerdict::kResults, "addresses only");
    if (!evidence.noResultsMarker.empty())
        return Judged(PageVerdict::kNoResults, std::string(evidence.noResultsMarker));
    // Status 0 means unknown and ends in "no known markup"; a 503 with nothing recognised reads
    // "http 503".
    if (evidence.status != 0 && (evidence.status < 200 || evidence.status > 299))
        return Judged(PageVerdict::kUnrecognised, "http " + std::to_string(evidence.status));
    return Judged(PageVerdict::kUnrecognised, "no known markup");
}
