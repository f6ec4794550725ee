// Character references of HTML: "&amp;", "&#64;", "&#x40;", "&commat;" and the like.
#pragma once

#include <cstddef>
#include <string_view>

// The longest name of a named reference the table holds.
constexpr size_t kLongestEntityName = 32;

struct CharacterReference {
    char32_t value = 0;  // the character it stands for
    size_t length = 0;   // bytes it takes, "&" and any ";" included; 0: no reference here
};

// The reference at the start of `text` (which starts with "&"), read as the HTML standard reads
// it: numeric ones in decimal or hex with or without ";" (0, surrogates and values past U+10FFFF
// as U+FFFD, 0x80-0x9F as windows-1252), named ones by the table, the legacy names also without
// ";" except, in an attribute value, before a letter, digit or "=".
CharacterReference ReadCharacterReference(std::string_view text, bool inAttribute);
