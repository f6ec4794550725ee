// How much of a page the HTML parser may read, and what reading it costs.
//
// The parser (gumbo) builds the tree a browser builds, and once it parses it cannot be stopped.
// Some of its steps are far from linear: a page of a few KB can make it clone thousands of
// elements with all their attributes at every line (rebuilding the active formatting elements),
// walk a deep stack at every tag, or hold gigabytes. So a model of its tokenizer and tree builder
// (markup_tokens.h, tree_model.h) reads the page first and adds up what each token costs gumbo;
// gumbo then reads only the part of the page before the token at which that passes the bound.
// The cost is an upper bound of what gumbo takes, so the bound holds for any markup. Real results
// pages stay far below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct MarkupBound {
    // Heap bytes gumbo may hold while it parses and until its tree is freed.
    uint64_t memory = uint64_t{64} << 20;
    // Steps of gumbo's work, each about a nanosecond on a desktop of today.
    uint64_t work = uint64_t{256} << 20;
};

struct ParsePlan {
    size_t length = 0;    // the beginning of the page gumbo may read
    uint64_t memory = 0;  // an upper bound of the heap bytes it holds for it
    uint64_t work = 0;    // and of its steps
};

ParsePlan PlanParse(std::string_view html, const MarkupBound& bound = {});

// The length of the beginning of `html` that stays within `bound`: the whole page, or the part
// before the token at which the cost passes it.
inline size_t ParseableLength(std::string_view html, const MarkupBound& bound = {}) {
    return PlanParse(html, bound).length;
}
