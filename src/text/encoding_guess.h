// Telling UTF-8 from code page 936 in a text without a mark.
//
// Some ordinary code-page-936 texts are well-formed UTF-8 by accident (茅台 is C3 A9 CC A8, which
// UTF-8 reads as "é" and a combining ogonek), and most UTF-8 Chinese is well-formed code page 936
// (手机 is E6 89 8B E6 9C BA, which code page 936 reads as 鎵嬫満). When both readings are
// possible, the one whose characters look like ordinary Chinese text wins:
// - on the UTF-8 side, CJK Unified Ideographs and common punctuation (CJK, full-width and general
//   punctuation, the middle dot) are ordinary, and so is a Latin-1 letter next to an ASCII letter
//   (part of a word such as "café");
// - on the code-page-936 side, the characters of GB2312 are ordinary, box drawing excepted;
// - every other character (lone Latin-1 letters, box drawing, the rest of either set) counts
//   against its reading.
// A UTF-8 reading with nothing against it is always taken; otherwise code page 936 is taken only
// when a smaller share of its characters counts against it.
#pragma once

#include <string_view>

// Whether bytes without a mark are UTF-8 rather than code page 936: false for pure ASCII (both
// readings agree) and for bytes that are not well-formed UTF-8. Pure, for any bytes.
bool LooksLikeUtf8(std::string_view bytes);
