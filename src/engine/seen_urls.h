// The pages a run has fetched or queued, so that no URL is fetched twice in one run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/hash_set64.h"

// The form under which two addresses of one page compare equal: the absolute http or https
// address as the engine resolves a link (scheme and host in lower case, the host's A-label form,
// no default port, "." and ".." resolved, unsafe bytes escaped), without its fragment. Nothing
// for an address the engine would not fetch.
std::optional<std::string> VisitKey(std::string_view url);

// Kept as 64-bit hashes of their visit keys: 8 bytes a slot in a table at most three quarters
// full. Two different pages share a hash with odds of about one in 2^64 per pair, so a run of a
// million pages loses one to a collision with odds of about 3 in 100 million. Not thread-safe:
// the caller holds the run's lock.
class SeenUrls {
public:
    // Records the page; true when it was not seen before in this run (and is to be fetched).
    // An address that has no visit key is never recorded and gives false.
    bool Insert(std::string_view url);
    bool Contains(std::string_view url) const;
    size_t Size() const { return m_hashes.Size(); }
    size_t BytesHeld() const { return m_hashes.BytesHeld(); }

private:
    HashSet64 m_hashes;
};
