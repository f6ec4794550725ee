/*
 * Answers attribute questions about tokenizer tags as gumbo would. When the raw attribute text
 * holds nothing gumbo rewrites, the tokenizer's own name and value views are used directly.
 * Otherwise the text is wrapped in a throwaway tag, parsed by gumbo, and the attributes are read
 * off the element it builds.
 */
#include "engine/markup_attributes.h"

#include <gumbo.h>

#include "text/ascii.h"

// DecodedBound equals the input size only when it counted no NUL, no malformed UTF-8 and no '&',
// so equality means no byte would change.
bool PlainAttributes(std::string_view attributeText) {
    return attributeText.find('\r') == std::string_view::npos &&
           DecodedBound(attributeText) == attributeText.size();
}

std::optional<DecodedAttributes> DecodeAttributes(std::string_view attributeText) {
    if (attributeText.size() > (64u << 10)) return std::nullopt;
    // Prefixing "<x" gives gumbo a tag of an unknown name holding exactly these attributes; '
    // href=a' becomes '<x href=a>'.
    const std::string tag = "<x" + std::string(attributeText) + ">";
    GumboOptions options = kGumboDefaultOptions;
    // Zero keeps gumbo from recording parse errors for this throwaway tree.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, tag.data(), tag.size());
    // <x> is the first child of <body>, the last child of <html>.
    const auto child = [](const GumboNode* parent, bool last) -> const GumboNode* {
        if (!parent || parent->type != GUMBO_NODE_ELEMENT) return nullptr;
        const GumboVector& children = parent->v.element.children;
        if (children.length == 0) return nullptr;
        return static_cast<const GumboNode*>(children.data[last ? children.length - 1 : 0]);
    };
    DecodedAttributes attributes;
    // The root is <html>: its last child is <body>, and the first child of <body> is <x>.
    const GumboNode* node = child(child(output->root, true), false);
    if (node && node->type == GUMBO_NODE_ELEMENT) {
        const GumboVector& list = node->v.element.attributes;
        for (unsigned i = 0; i < list.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(list.data[i]);
            attributes.emplace_back(a->name, a->value);
        }
    }
    gumbo_destroy_output(&options, output);
    return attributes;
}

std::optional<std::string> AttributeValue(const MarkupToken& tag, std::string_view name,
                                          bool* undecided) {
    // The raw names keep their written case, so they are matched without case; gumbo's decoded
    // names are already lower case and are compared exactly below.
    if (PlainAttributes(tag.attributeText)) {
        if (!tag.attributes) return std::nullopt;
        for (const MarkupAttribute& a : *tag.attributes)
            if (AsciiEqualsNoCase(a.name, name)) return std::string(a.value);
        return std::nullopt;
    }
    const std::optional<DecodedAttributes> decoded = DecodeAttributes(tag.attributeText);
    if (!decoded) {
        // The caller learns that the answer is unknown, as opposed to the attribute being absent.
        if (undecided) *undecided = true;
        return std::nullopt;
    }
    for (const auto& [n, v] : *decoded)
        if (n == name) return v;
    return std::nullopt;
}
