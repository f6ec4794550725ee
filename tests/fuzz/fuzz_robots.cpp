// robots.txt on arbitrary bytes: reading never fails, /robots.txt stays allowed, and the pattern
// matcher agrees with a plain table-filling matcher on every pattern and path the input gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/robots_parse.h"

namespace {

// Whether `pattern` matches a prefix of `path` ("*" any run, a final "$" the end), by filling the
// table of which pattern prefixes match which path prefixes.
bool PlainMatch(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored) pattern.remove_suffix(1);
    std::vector<char> row(path.size() + 1, 0), next(path.size() + 1);
    row[0] = 1;
    for (char p : pattern) {
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = 0; j <= path.size(); ++j) {
            if (p == '*')
                next[j] = row[j] || (j > 0 && next[j - 1]);
            else if (j > 0)
                next[j] = row[j - 1] && path[j - 1] == p;
        }
        row.swap(next);
    }
    if (anchored) return row[path.size()];
    for (char m : row)
        if (m) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const RobotsRules rules = ParseRobots(input);
    if (!rules.Allows("/robots.txt")) std::abort();
    if (rules.DisallowsAll()) std::abort();

    // Every line's text after its first ":" as a page path.
    size_t start = 0;
    while (start < input.size()) {
        const size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        if (const size_t colon = line.find(':'); colon != std::string_view::npos)
            rules.Allows(line.substr(colon + 1));
        start = end + 1;
    }

    // The input's first two NUL-separated parts as a pattern and a path, kept short for the table.
    const size_t nul = input.find('\0');
    if (nul != std::string_view::npos && nul <= 200 && input.size() - nul <= 400) {
        const std::string pattern = RobotsEncoded(input.substr(0, nul), true);
        const std::string path = RobotsEncoded(input.substr(nul + 1), false);
        if (RobotsPatternMatches(pattern, path) != PlainMatch(pattern, path)) std::abort();
    }
    return 0;
}
