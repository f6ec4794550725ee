/*
 * Runs the tokenizer and tree model over the page token by token, keeping the longest prefix
 * ending at a token boundary whose modelled memory and work stay within the bound, including what
 * closing the tree at that point would cost.
 */
#include "engine/markup_bound.h"

#include "engine/markup_tokens.h"
#include "engine/tree_model.h"

ParsePlan PlanParse(std::string_view html, const MarkupBound& bound) {
    ParseCost cost;
    MarkupTokenizer tokenizer(html, cost);
    TreeModel model(cost);
    // An empty prefix costs only the model's end-of-page steps.
    ParsePlan plan{0, cost.Memory() + model.EndMemory(), cost.Work() + model.EndWork()};
    for (;;) {
        const MarkupToken token = tokenizer.Next(model.CurrentNodeForeign());
        if (token.kind == MarkupToken::Kind::kEof) {
            model.Finish();
            const ParsePlan whole{html.size(), cost.Memory(), cost.Work()};
            // A tag the page ends in costs its reading alone.
            return whole.memory <= bound.memory && whole.work <= bound.work ? whole : plan;
        }
        const bool followed = model.Take(token, tokenizer);
        const uint64_t memory = cost.Memory() + model.EndMemory();
        const uint64_t work = cost.Work() + model.EndWork();
        if (!followed || memory > bound.memory || work > bound.work) {
            // The token that passed the bound is cut off, and the plan kept is the previous one,
            // which was within it.
            plan.length = token.begin;
            return plan;
        }
        plan = {token.end, memory, work};
    }
}
