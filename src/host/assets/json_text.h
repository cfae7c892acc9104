#pragma once

// Checks on JSON text made around the parser: readers of hostile files
// (assets, recordings) bound what the parsed value can cost before they
// walk it, and report the library's failures as short, tagless text.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// Values nested deeper make the readers (and a dump for a message) recurse
// past the stack; no authored file comes near.
inline constexpr int kMaxJsonDepth = 128;

// Whether arrays and objects in `text` open more than `limit` deep. One pass
// over the text that skips strings, so it costs the same for any layout (a
// parser callback per value would rescan the values already read). Text that
// is not JSON may pass; the parser then reports it.
bool JsonNestsDeeperThan(std::string_view text, int limit = kMaxJsonDepth);

// A JSON library failure's message without its "[json.exception.x.n] " tag,
// cut to a length that fits one line of a message (the library quotes the
// token it failed on, which may be any length).
std::string JsonLibraryProblem(std::string_view what);

// Reads a whole file of at most `limit` bytes. The size is checked before
// anything is read and the read stops at limit + 1, so a huge (or sparse, or
// endless) file costs nothing. Returns false with `problem` set.
bool ReadFileAtMost(const std::filesystem::path& file, std::size_t limit, std::string& text, std::string& problem);

// "16 MiB", "512 KiB", "300 bytes".
std::string ByteSizeText(std::size_t bytes);

}  // namespace host
