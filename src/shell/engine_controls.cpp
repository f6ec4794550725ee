/*
 * Keeps one constant row per engine linking its kind to its check box, the settings keys of that
 * box and of the engine's host, and the box's default, "1" for Baidu alone.
 */
#include "shell/engine_controls.h"

#include "engine/engine_table.h"
#include "shell/resource.h"

namespace {

constexpr EngineControl kEngineControls[] = {
    {kEngineBaidu, IDC_CHK_BAIDU, "ChkSearchBaidu", "1", "BaiduHost", true},
    {kEngineGoogleHk, IDC_CHK_GOOGLEHK, "ChkSearchGoogleHK", "0", "GoogleHost", true},
    {kEngineBing, IDC_CHK_BING, "ChkSearchBing", "0", "BingHost", false},
    {kEngineSo360, IDC_CHK_SO360, "ChkSearch360", "0", "So360Host", false},
    {kEngineSogou, IDC_CHK_SOGOU, "ChkSearchSogou", "0", "SogouHost", false},
};

// Fails the build when an engine is added without a row here.
static_assert(std::size(kEngineControls) == kEngineCount);

}  // namespace

std::span<const EngineControl> EngineControls() {
    return kEngineControls;
}

const EngineControl* FindEngineControl(int kind) {
    for (const EngineControl& control : kEngineControls)
        if (control.kind == kind) return &control;
    return nullptr;
}
