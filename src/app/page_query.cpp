/*
 * Turns a page's query into command-line arguments. The query is cut at each '&' and each pair at
 * its first '='; only then are key and value decoded, so an encoded '&' or '=' stays inside its
 * value. Keys outside the two lists are dropped, and the rest keep the query's order, repeats
 * included.
 */
#include "page_query.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

constexpr std::array kValueKeys{"level", "moves", "levels", "seed"};
constexpr std::array kFlagKeys{"autoplay", "development", "release"};

// Gives -1 for a character that is no hex digit; PercentDecode tests for that before it combines
// two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape is kept as it is written.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, which is 'A'.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

template <std::size_t N>
bool Contains(const std::array<const char*, N>& keys, std::string_view key) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

}  // namespace

std::vector<std::string> PageQueryArguments(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> arguments;
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        // Drops the '&' along with the pair; the last pair has none, and the query is then empty,
        // which ends the loop.
        query.remove_prefix(end < query.size() ? end + 1 : end);
        const std::size_t equals = pair.find('=');
        const std::string key = PercentDecode(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string() : PercentDecode(pair.substr(equals + 1));
        if (Contains(kValueKeys, key)) {
            arguments.push_back("--" + key);
            // A key without '=' still passes an argument here, an empty one.
            arguments.push_back(value);
        } else if (Contains(kFlagKeys, key) && value != "0" && value != "false") {
            // A bare "?autoplay" has an empty value and so sets the flag.
            arguments.push_back("--" + key);
        }
    }
    return arguments;
}

}  // namespace app
