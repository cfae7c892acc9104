/*
 * Shortens demangled type names by recursion: it cuts the text at top-level separators, keeps the
 * last qualifier segment, and treats each template argument the same way. Bracket depth keeps
 * separators inside arguments from splitting the outer name.
 */
#include "framework/utility/formatted_name.h"

#include <vector>

#include "host/core/type_name.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Splits at a separator that stands outside every bracket pair.
std::vector<std::string_view> SplitTopLevel(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '(' || c == '[') ++depth;
        else if (c == '>' || c == ')' || c == ']') --depth;
        else if (depth == 0 && text.substr(i, separator.size()) == separator) {
            parts.push_back(text.substr(start, i - start));
            // Skips the separator, with the loop's own increment covering its last character: in
            // "ns::A" the match at 2 moves i to 3 and start to 4.
            i += separator.size() - 1;
            start = i + 1;
        }
    }
    // The remainder is added even when empty, so the result has at least one part and back() is
    // valid on it.
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

namespace Extensions {

std::string FormatTypeName(std::string_view demangledName) {
    // The last qualifier segment is the type itself: "ns::Outer<X>::Inner" gives "Inner".
    const std::string_view name = Trim(SplitTopLevel(Trim(demangledName), "::").back());
    const std::size_t open = name.find('<');
    // An empty name contains no '<', so back() is not reached for it.
    if (open == std::string_view::npos || name.back() != '>') return std::string(name);
    std::string out(name.substr(0, open));
    out += '<';
    // "Map<ns::A, List<B>>" yields the arguments "ns::A" and " List<B>"; the recursive call trims
    // the space, giving "Map<A, List<B>>".
    const auto arguments = SplitTopLevel(name.substr(open + 1, name.size() - open - 2), ",");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) out += ", ";
        out += FormatTypeName(arguments[i]);
    }
    out += '>';
    return out;
}

std::string GetFormattedName(const std::type_info& type) { return FormatTypeName(host::QualifiedTypeName(type)); }

}  // namespace Extensions

namespace detail {

std::string TemplateBaseName(const std::type_info& type) {
    const std::string formatted = Extensions::GetFormattedName(type);
    // Without a '<', find gives npos and substr returns the whole name.
    return formatted.substr(0, formatted.find('<'));
}

}  // namespace detail

}  // namespace Lumfield::Ostrel::Common::Utility
