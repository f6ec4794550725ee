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

// Points http_proxy and https_proxy at `proxyUrl` and clears no_proxy and all_proxy, so that
// every fetch of the process goes there whatever the machine's own settings are. Call it only
// while no other thread of the process can read the environment.
void SetProxyEnvironment(const std::string& proxyUrl);
