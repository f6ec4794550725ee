/*
 * Builds the JSON lines velmora-cli prints: one object per find and one summary at the end, each
 * dumped on a single line by Line. Ordered JSON keeps keys in the order they are set here. A field
 * that does not apply is written as null rather than left out.
 */
#include "cli/find_json.h"

#include <nlohmann/json.hpp>

#include "engine/engine_table.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Line(const Json& object) {
    // Texts of the run are well-formed UTF-8; should anything else reach here, a replacement
    // character stands for the bad byte rather than losing the line.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// An engine kind missing from the table is written as null rather than refused.
Json EngineName(int kind) {
    const EngineEntry* engine = FindEngine(kind);
    return engine ? Json(engine->consoleName) : Json(nullptr);
}

}  // namespace

std::string FindJson(const Find& find) {
    Json object;
    object["id"] = find.id;
    object["address"] = find.address;
    object["title"] = find.title;
    object["url"] = find.url;
    const FindOrigin* origin = find.origin.get();
    // A find without an origin gets null for engine, keyword, addition and page alike.
    object["engine"] = origin ? EngineName(origin->engine) : Json(nullptr);
    object["keyword"] = origin ? Json(origin->keyword) : Json(nullptr);
    // An origin whose addition is empty gives null too.
    object["addition"] = origin && origin->addition ? Json(*origin->addition) : Json(nullptr);
    object["page"] = origin ? Json(origin->linkedPage ? "linked" : "results") : Json(nullptr);
    // Where a linked page's `url` was led to, this is the link the results page listed.
    object["link"] = find.link.empty() ? Json(nullptr) : Json(find.link);
    return Line(object);
}

std::string SummaryJson(const RunCounts& counts, const std::vector<int>& engines, int finds) {
    Json list = Json::array();
    for (const int kind : engines) {
        const EngineCounts& e = counts.Of(kind);
        Json blocks = Json::object();
        // Both loops start at 1, so kind 0 of blocks and of failures gets no key; the other kinds
        // are keyed by their names.
        for (int b = 1; b < kBlockKinds; ++b)
            blocks[BlockKindName(static_cast<BlockKind>(b))] = e.blockedBy[b];
        Json reasons = Json::object();
        for (int f = 1; f < kFetchFailureKinds; ++f)
            reasons[FetchFailureName(static_cast<FetchFailure>(f))] = e.failed[f];
        list.push_back(Json{{"engine", EngineName(kind)},
                            {"requested", e.Requested()},
                            {"read", e.read},
                            {"no_results", e.noResults},
                            {"blocked", e.blocked},
                            {"blocked_by", blocks},
                            {"unrecognised", e.unrecognised},
                            {"failed", e.Failed()},
                            {"failed_by_reason", reasons},
                            {"skipped", e.skipped},
                            {"given_up", e.givenUp}});
    }
    // Linked-page counts are for the whole run, not per engine.
    const Json linked{{"fetched", counts.linkedFetched}, {"failed", counts.linkedFailed}};
    return Line(Json{{"summary", Json{{"finds", finds},
                                      {"protected_addresses", counts.protectedAddresses},
                                      {"engines", list},
                                      {"linked", linked}}}});
}
