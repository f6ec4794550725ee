#include "engine/unique_addresses.h"

#include <algorithm>
#include <optional>

#include "engine/address_domain.h"
#include "text/ascii.h"

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string AddressKey(std::string_view address) {
    const size_t at = address.rfind('@');
    if (at == std::string_view::npos || IsAscii(address.substr(at + 1)))
        return AsciiLowered(std::string(address));
    // The harvest gives A-labels already; a caller with the name as a page writes it gets the
    // same key. A domain the rules refuse stays as written, lower-cased where ASCII.
    const std::string_view domain = address.substr(at + 1);
    const std::optional<std::string> ascii = AsciiDomain(domain);
    return AsciiLowered(std::string(address.substr(0, at + 1)) +
                        (ascii ? *ascii : std::string(domain)));
}

bool UniqueAddresses::Insert(std::string_view address) {
    return m_hashes.Insert(Hash64(AddressKey(address)));
}
