// The addresses already shown in a run, for runs that show each address once.
#pragma once

#include <string>
#include <string_view>

#include "engine/hash_set64.h"

// The form under which two addresses are one: ASCII letters in lower case, and a domain written
// in another script in its A-label form, the rule a text output file follows for its lines.
// Bytes outside ASCII in the local part are kept as they are.
std::string AddressKey(std::string_view address);

// Kept as 64-bit hashes of their keys (see SeenUrls for the cost and the odds of a collision,
// which here would hide one address). Not thread-safe: the caller holds the lock of the results.
class UniqueAddresses {
public:
    // Records the address; true when it is the first of its key in this run.
    bool Insert(std::string_view address);
    size_t Size() const { return m_hashes.Size(); }
    size_t BytesHeld() const { return m_hashes.BytesHeld(); }
    void Clear() { m_hashes.Clear(); }

private:
    HashSet64 m_hashes;
};
