#include "shell/engine_controls.h"

#include "engine/engine_table.h"
#include "shell/resource.h"

namespace {

constexpr EngineControl kEngineControls[] = {
    {kEngineBaidu, IDC_CHK_BAIDU, "ChkSearchBaidu", "1", "BaiduHost"},
    {kEngineGoogleHk, IDC_CHK_GOOGLEHK, "ChkSearchGoogleHK", "0", "GoogleHost"},
    {kEngineBing, IDC_CHK_BING, "ChkSearchBing", "0", "BingHost"},
    {kEngineSo360, IDC_CHK_SO360, "ChkSearch360", "0", "So360Host"},
    {kEngineSogou, IDC_CHK_SOGOU, "ChkSearchSogou", "0", "SogouHost"},
};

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
