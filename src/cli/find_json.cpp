#include "cli/find_json.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/engine_table.h"
#include "text/code_page.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Line(const Json& object) {
    // The conversion from code page 936 gives well-formed UTF-8; should anything else reach
    // here, a replacement character stands for the bad byte rather than losing the line.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json EngineName(int kind) {
    const EngineEntry* engine = FindEngine(kind);
    return engine ? Json(engine->consoleName) : Json(nullptr);
}

}  // namespace

std::string FindJson(const ResultRow& row) {
    Json object;
    object["id"] = std::strtoll(row.cells[0].GetString(), nullptr, 10);
    object["address"] = Utf8(row.cells[1]);
    object["title"] = Utf8(row.cells[2]);
    object["url"] = Utf8(row.cells[3]);
    const FindOrigin* origin = row.origin.get();
    object["engine"] = origin ? EngineName(origin->engine) : Json(nullptr);
    object["keyword"] = origin ? Json(Utf8(origin->keyword)) : Json(nullptr);
    object["addition"] = origin && origin->addition ? Json(Utf8(*origin->addition)) : Json(nullptr);
    object["page"] = origin ? Json(origin->linkedPage ? "linked" : "results") : Json(nullptr);
    return Line(object);
}

std::string SummaryJson(int finds, const std::vector<EngineTally>& engines) {
    Json list = Json::array();
    for (const EngineTally& e : engines) {
        list.push_back(Json{{"engine", EngineName(e.engine)},
                            {"requested", e.requested},
                            {"read", e.read},
                            {"no_results", e.noResults},
                            {"blocked", e.blocked},
                            {"unrecognised", e.unrecognised},
                            {"failed", e.failed}});
    }
    return Line(Json{{"summary", Json{{"finds", finds}, {"engines", list}}}});
}
