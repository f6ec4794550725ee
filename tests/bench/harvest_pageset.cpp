// Recall and precision of the harvest on the page set of tests/data/harvest, before pages were
// read as a browser shows them and now, page by page and in all.
//   harvest_pageset [FOLDER]   FOLDER holds expected.tsv and its pages (default: the repository's)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/previous_harvest.h"
#include "engine/page_harvest.h"

namespace {

struct Tally {
    int expected = 0, found = 0, right = 0;
    void Add(const std::vector<std::string>& want, const std::vector<std::string>& got) {
        const std::set<std::string> wanted(want.begin(), want.end());
        expected += static_cast<int>(want.size());
        found += static_cast<int>(got.size());
        for (const std::string& a : got) right += wanted.count(a) ? 1 : 0;
    }
    double Recall() const { return expected ? 100.0 * right / expected : 100.0; }
    double Precision() const { return found ? 100.0 * right / found : 100.0; }
};

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
    return s.empty() ? "-" : s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : VELMORA_TEST_DATA_DIR "/harvest";
    std::ifstream manifest(folder + "/expected.tsv");
    if (!manifest) {
        std::fprintf(stderr, "harvest_pageset: cannot read %s/expected.tsv\n", folder.c_str());
        return 2;
    }
    Tally before, after;
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        if (fields.size() < 4) continue;
        const std::string body = Read(folder + "/" + fields[0]);
        const std::string contentType = fields[1] == "-" ? "" : fields[1];
        const std::vector<std::string> want = Split(fields.size() > 4 ? fields[4] : "", ' ');
        const std::vector<std::string> old = PreviousAddresses(PreviousDecode(body, contentType));
        const std::vector<std::string> now =
            HarvestPage(body, DecideCharset(body, contentType)).addresses;
        before.Add(want, old);
        after.Add(want, now);
        std::printf("%s\n  before: %s\n  now:    %s\n", fields[0].c_str(), Joined(old).c_str(),
                    Joined(now).c_str());
    }
    std::printf("\n%-7s %9s %9s %6s %6s %7s\n", "", "expected", "found", "right", "recall",
                "precision");
    for (const auto& [name, t] : {std::pair{"before", before}, std::pair{"now", after}})
        std::printf("%-7s %9d %9d %6d %5.1f%% %6.1f%%\n", name, t.expected, t.found, t.right,
                    t.Recall(), t.Precision());
    return 0;
}
