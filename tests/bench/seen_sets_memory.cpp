// Peak memory of the run's sets of pages seen and addresses shown, filled with N generated
// entries, beside a set of the keys as strings (what a run would hold without hashing them).
// Prints "peak_kib bytes_held". scripts/bench/seen_sets_memory.sh subtracts an empty run.
//   seen_sets_memory urls|addresses|url-strings|address-strings N
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "engine/seen_urls.h"
#include "engine/unique_addresses.h"

namespace {

// About 70 bytes, as a product page of a company site is addressed.
std::string Url(long i) {
    return "http://www.company" + std::to_string(i % 40000) + ".com.cn/products/item-" +
           std::to_string(i) + ".html?from=list#reviews";
}

std::string Address(long i) {
    return "sales" + std::to_string(i) + "@company" + std::to_string(i / 7) + ".com.cn";
}

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s urls|addresses|url-strings|address-strings N\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const long n = std::atol(argv[2]);
    size_t held = 0;
    if (kind == "urls") {
        SeenUrls seen;
        for (long i = 0; i < n; ++i) seen.Insert(Url(i));
        if (seen.Size() != static_cast<size_t>(n)) return 1;
        held = seen.BytesHeld();
    } else if (kind == "addresses") {
        UniqueAddresses unique;
        for (long i = 0; i < n; ++i) unique.Insert(Address(i));
        if (unique.Size() != static_cast<size_t>(n)) return 1;
        held = unique.BytesHeld();
    } else if (kind == "url-strings" || kind == "address-strings") {
        std::unordered_set<std::string> keys;
        for (long i = 0; i < n; ++i)
            keys.insert(kind == "url-strings" ? *VisitKey(Url(i)) : AddressKey(Address(i)));
        if (keys.size() != static_cast<size_t>(n)) return 1;
    } else {
        return 2;
    }
    std::printf("%ld %zu\n", PeakKib(), held);
    return 0;
}
