/*
 * Builds markup of nested unclosed <b> tags followed by repeated unclosed paragraphs.
 */
#include "support/hostile_markup.h"

std::string RebuiltFormattingPage(int elements, int attributes, int paragraphs, int valueLength) {
    const std::string value(static_cast<size_t>(valueLength), 'v');
    std::string page = "<p>";
    for (int i = 0; i < elements; ++i) {
        page += "<b id=" + std::to_string(i);
        // Every attribute carries the same value text; the names run a0, a1 and so on.
        for (int a = 0; a < attributes; ++a) page += " a" + std::to_string(a) + "=" + value;
        page += ">";
    }
    for (int i = 0; i < paragraphs; ++i) page += "<p>x";
    return page;
}
