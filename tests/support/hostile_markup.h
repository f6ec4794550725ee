// Small pages whose markup makes the HTML parser's cost explode, as a hostile site would write
// them.
#pragma once

#include <string>

// "<p>", then `elements` <b> tags each with `attributes` attributes (values of `valueLength`
// bytes) and an id of its own, then `paragraphs` times "<p>x": the parser rebuilds all the <b>
// elements with their attributes in every paragraph.
std::string RebuiltFormattingPage(int elements, int attributes, int paragraphs,
                                  int valueLength = 1);
