// What a run is expected to ask for, worked out independently of the sequencer.
#pragma once

#include <string>
#include <vector>

// The search URLs of a run in the order the sequencer hands them out: for each keyword from
// index `from`, the keyword alone and then with each additional keyword; for each of these every
// chosen engine (Baidu first); for each engine the pages 0 to 7. Keywords and additional keywords
// are code-page-936 texts; the default host names are used.
std::vector<std::string> ExpectedSearchUrls(const std::vector<std::string>& keywords,
                                            const std::vector<std::string>& additions, bool baidu,
                                            bool google, size_t from = 0);

// The eight search URLs of one query (code page 936) on one engine kind with its default host, in
// the browser request profile or the classic one, spelled out as each engine takes them.
std::vector<std::string> ExpectedEngineUrls(const std::string& query, int kind, bool browser);
