// The values gumbo 0.10 gives the attributes of a tag read by MarkupTokenizer: character
// references decoded, NUL and malformed UTF-8 replaced, names in lower case, each name once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/markup_tokens.h"

using DecodedAttributes = std::vector<std::pair<std::string, std::string>>;

// Whether gumbo keeps `attributeText` byte for byte: no NUL, carriage return, character
// reference or malformed UTF-8.
bool PlainAttributes(std::string_view attributeText);

// The attributes gumbo makes of a tag's `attributeText` (what follows its name), as gumbo itself
// reads them from a tag of their own; nothing for a text over 64 KiB.
std::optional<DecodedAttributes> DecodeAttributes(std::string_view attributeText);

// The value gumbo gives the attribute `name` (in lower case) of the tag, or nothing; `undecided`
// is set when the tag's attributes are too long to decode.
std::optional<std::string> AttributeValue(const MarkupToken& tag, std::string_view name,
                                          bool* undecided);
