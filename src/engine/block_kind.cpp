/*
 * Maps each BlockKind to a short machine name and a user-facing UTF-8 label, both read from one
 * table row indexed by the enum's value.
 */
#include "engine/block_kind.h"

namespace {

struct BlockKindNames {
    const char* name;
    const char* text;
};

constexpr BlockKindNames kNames[kBlockKinds] = {
    {"", ""},
    {"javascript", "JavaScript页"},
    {"captcha", "验证码页"},
    {"antispider", "反爬虫页"},
    {"turnstile", "Turnstile验证"},
    {"http-429", "请求过多"},
    {"other", "其他拦截页"},
};

const BlockKindNames& NamesOf(BlockKind kind) {
    const int index = static_cast<int>(kind);
    // Any value outside the table reads row 0, the empty kNone strings.
    return kNames[index >= 0 && index < kBlockKinds ? index : 0];
}

}  // namespace

const char* BlockKindName(BlockKind kind) {
    return NamesOf(kind).name;
}

const char* BlockKindText(BlockKind kind) {
    return NamesOf(kind).text;
}
