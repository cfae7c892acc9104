/*
 * Turns authored asset paths into checked files on disk, and chooses the asset folder itself.
 * NormalizeAssetPath works on the text alone and gives a uniform spelling; ResolveInsideFolder
 * takes that spelling, needs an existing file and follows links to see where it really lies. Both
 * report a refusal as an empty result with the reason in `problem`, so the caller can add the
 * place that made the reference. FindAssetFolder stands apart from them and falls back on
 * DataFolders.
 */
#include "host/assets/asset_paths.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "host/assets/asset_error.h"

namespace host {

// Never touches the disk, and writes `problem` only on failure. "./Templates//Cube" gives
// "Templates/Cube.json".
std::string NormalizeAssetPath(std::string_view authored, std::string& problem) {
    const std::string quoted = fmt::format("'{}'", authored);
    if (authored.empty()) {
        problem = "the asset path is empty";
        return {};
    }
    // A colon is refused at any place in the path, which covers drive prefixes such as "C:". The
    // empty path has to be handled before, as front() needs a character.
    if (authored.front() == '/' || authored.find(':') != std::string_view::npos) {
        problem = fmt::format("the asset path {} is absolute; asset paths are relative to the asset folder", quoted);
        return {};
    }
    if (authored.find('\\') != std::string_view::npos) {
        problem = fmt::format("the asset path {} uses '\\'; separate folders with '/'", quoted);
        return {};
    }
    std::string out;
    std::string_view rest = authored;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // Refused wherever it stands, so "A/../B" fails too although it would stay inside.
        if (part == "..") {
            problem = fmt::format("the asset path {} climbs out with '..'; asset paths stay inside the asset folder",
                                  quoted);
            return {};
        }
        if (!out.empty()) out += '/';
        out += part;
    }
    // Reached by paths made only of skipped parts, such as "." or "./".
    if (out.empty()) {
        problem = fmt::format("the asset path {} names no file", quoted);
        return {};
    }
    // The test is case-sensitive: "Cube.JSON" becomes "Cube.JSON.json".
    if (!out.ends_with(".json")) out += ".json";
    return out;
}

namespace {
// Component-wise prefix test: "/assets-other" is not inside "/assets".
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& real) {
    // True when the folder's components run out without a mismatch, so the folder counts as inside
    // itself. Links and ".." are not resolved here; both paths have to be canonical.
    auto f = folder.begin();
    auto r = real.begin();
    for (; f != folder.end() && r != real.end(); ++f, ++r)
        if (*f != *r) break;
    return f == folder.end();
}

// ": '<link>' is a symbolic link to '<target>'" for the first link on the
// way to `relative` that leads out of `folder`.
std::string LinkLeadingOutside(const std::filesystem::path& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    // Grows part by part: for "A/B/C.json" it tests A, A/B and A/B/C.json, so the outermost
    // offending link is named. Links that stay inside are passed over.
    fs::path walked;
    for (const fs::path& part : fs::path(relative)) {
        walked /= part;
        std::error_code error;
        if (!fs::is_symlink(folder / walked, error)) continue;
        const fs::path target = fs::canonical(folder / walked, error);
        if (!error && !IsInside(folder, target))
            return fmt::format(": '{}' is a symbolic link to '{}'", walked.generic_string(), target.string());
    }
    // The fallback when no single link could be shown to lead outside, for instance because its
    // target could not be resolved.
    return " (through a symbolic link)";
}
}  // namespace

// Expects a canonical `folder`, as Mount stores it, and a `relative` that NormalizeAssetPath has
// produced.
std::filesystem::path ResolveInsideFolder(const std::filesystem::path& folder, const std::string& relative,
                                          std::string& problem) {
    namespace fs = std::filesystem;
    const fs::path candidate = folder / fs::path(relative);
    std::error_code error;
    // Follows links. A folder, a missing file and one that cannot be examined all get this same
    // message.
    if (!fs::is_regular_file(candidate, error)) {
        problem = fmt::format("there is no asset '{}'", relative);
        return {};
    }
    const fs::path real = fs::canonical(candidate, error);
    if (error) {
        problem = fmt::format("the asset '{}' cannot be read: {}", relative, error.message());
        return {};
    }
    if (!IsInside(folder, real)) {
        problem = fmt::format("the asset '{}' leads outside the asset folder{}", relative,
                              LinkLeadingOutside(folder, relative));
        return {};
    }
    // Returns the resolved path, so the caller opens the very path that was tested.
    return real;
}

// An explicit request never falls back to another place: it is returned as given or throws.
// Otherwise the first existing candidate wins, those near the program before the data folders, and
// nullopt means none exists.
std::optional<std::filesystem::path> FindAssetFolder(const std::filesystem::path& requested,
                                                     const std::filesystem::path& programFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!requested.empty()) {
        if (!fs::is_directory(requested, error))
            throw AssetError(requested.string(), "", "", "the asset folder does not exist");
        return requested;
    }
    for (const fs::path& candidate : {programFolder / "assets", programFolder / ".." / "share" / "numbercubes" / "assets"})
        if (fs::is_directory(candidate, error)) return candidate.lexically_normal();
    for (const fs::path& dataFolder : DataFolders()) {
        const fs::path candidate = dataFolder / "numbercubes" / "assets";
        if (fs::is_directory(candidate, error)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> DataFolders() {
    // The base directory rules: unset or empty means these two, and relative
    // entries are ignored.
    const char* variable = std::getenv("XDG_DATA_DIRS");
    const std::string_view list = variable && *variable ? variable : "/usr/local/share:/usr/share";
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    // Each pass takes one entry, and min turns a missing colon into the end of the list. "/a:b:/c"
    // gives "/a", drops "b" and gives "/c"; start is then 8, past the length 7, and the loop ends.
    // Empty entries are not absolute, so they drop out too.
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::filesystem::path entry(list.substr(start, colon - start));
        if (entry.is_absolute()) folders.push_back(entry);
        start = colon + 1;
    }
    return folders;
}

}  // namespace host
