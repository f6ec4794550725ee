// The pieces of a URL the fake search engine looks at.
#pragma once

#include <map>
#include <string>

struct FakeUrl {
    bool secure = false;  // https
    std::string host;     // lower case
    std::string path;
    std::map<std::string, std::string> params;  // percent-decoded

    // The value of a parameter as a number; 0 when missing or no number.
    int Number(const char* key) const;
    // The value of a parameter; empty when missing.
    std::string Param(const char* key) const;
};

FakeUrl ParseFakeUrl(const std::string& url);

std::string PercentDecoded(const std::string& text);
// Two lower-case hexadecimal digits per byte, and back (nothing for a malformed text).
std::string HexOf(const std::string& bytes);
std::string FromHex(const std::string& hex);
// Base64 with the URL's alphabet and without padding.
std::string Base64Url(const std::string& bytes);
