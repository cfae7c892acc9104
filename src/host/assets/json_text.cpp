/*
 * Guards and formats text around the JSON parser: one pass measures nesting, a bounded read loads
 * a file, and two helpers shorten library messages and sizes for error texts. The functions keep
 * no state between calls.
 */
#include "host/assets/json_text.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

namespace host {

namespace fs = std::filesystem;

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With limit 1, "[[1]]" stops at its second bracket, where depth becomes 2; "[1]"
                // passes.
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // A stray closer must not take the depth below zero, or the openings after it
                // would be undercounted.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return false;
}

std::string JsonLibraryProblem(std::string_view what) {
    constexpr std::size_t kLongest = 200;
    if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string_view::npos)
        what.remove_prefix(tag + 2);
    std::string problem(what);
    if (problem.size() > kLongest) {
        // Keeps 197 bytes so that the three dots bring the result to at most 200.
        std::size_t size = kLongest - 3;
        // Not inside a UTF-8 sequence.
        while (size > 0 && (static_cast<unsigned char>(problem[size]) & 0xC0) == 0x80) --size;
        problem.resize(size);
        problem += "...";
    }
    return problem;
}

bool ReadFileAtMost(const fs::path& file, std::size_t limit, std::string& text, std::string& problem) {
    const auto tooLarge = [&] {
        problem = fmt::format("the file is larger than {}, more than any such file holds", ByteSizeText(limit));
        return false;
    };
    std::error_code error;
    std::uintmax_t expected = 0;
    if (fs::is_regular_file(file, error)) {
        const std::uintmax_t size = fs::file_size(file, error);
        if (!error && size > limit) return tooLarge();
        if (!error) expected = size;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "the file cannot be read";
        return false;
    }
    text.clear();
    // Room for the whole file at once (and the read that finds its end).
    text.reserve(static_cast<std::size_t>(expected) + 1);
    char buffer[64 * 1024];
    while (in) {
        // The last, short read sets both eof and fail, but gcount still gives its bytes, so they
        // are appended before the loop tests the stream again.
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The file may have grown since its size was read, or have none.
        if (text.size() > limit) return tooLarge();
    }
    // The loop also ends on a read error; only eof means the whole file arrived.
    if (!in.eof()) {
        problem = "the file cannot be read";
        return false;
    }
    return true;
}

std::string ByteSizeText(std::size_t bytes) {
    // Only exact multiples get a larger unit: 2048 gives "2 KiB", 1536 stays "1536 bytes".
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

}  // namespace host
