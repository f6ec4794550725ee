#include "engine/address.h"

#include <array>

#include "text/gbk.h"

namespace {

// The 65 characters an address is made of besides its "@".
constexpr std::array<bool, 256> MakeAlphabet() {
    std::array<bool, 256> a{};
    for (char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-abcdefghijklmnopqrstuvwxyz.0123456789"))
        a[static_cast<unsigned char>(c)] = true;
    return a;
}
constexpr std::array<bool, 256> kAlphabet = MakeAlphabet();

inline bool InAlphabet(char c) {
    return kAlphabet[static_cast<unsigned char>(c)];
}

}  // namespace

CString ExpandAddress(const CString& text, int at) {
    const char* s = text.GetString();
    const int n = text.GetLength();
    if (at < 0 || at >= n) return CString();

    int l = at - 1;
    while (l >= 0 && InAlphabet(s[l])) --l;
    int localStart = l + 1;
    // A letter right after a lead byte is that character's second byte, not part of the address.
    if (localStart < at && !gbk::IsCharBoundary(s, 0, static_cast<size_t>(localStart)))
        ++localStart;

    int r = at + 1;
    while (r < n && InAlphabet(s[r])) ++r;
    int domainEnd = r;
    if (domainEnd > at + 1 && s[domainEnd - 1] == '.') --domainEnd;

    const std::string_view local(s + localStart, static_cast<size_t>(at - localStart));
    const std::string_view domain(s + at + 1, static_cast<size_t>(domainEnd - at - 1));
    if (local.empty() || domain.empty() || domain.find('.') == std::string_view::npos)
        return CString();
    return CString(s + localStart, static_cast<size_t>(domainEnd - localStart));
}
