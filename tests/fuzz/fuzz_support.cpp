/*
 * Each fuzz input is turned into asset files inside one scratch copy of the shipped assets, kept
 * for the life of the process. WriteInputs reaches the copy through AssetFolder, so the first
 * input pays for the copying and later ones only replace the contents of Fuzz. Split cuts the
 * input into the pieces to write, as views into the caller's bytes.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fuzz_support {

namespace fs = std::filesystem;

namespace {
fs::path SourceAssets() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return fs::path(source) / "assets";
    return fs::path(NC_SOURCE_DIR) / "assets";
}

struct ScratchFolder {
    ScratchFolder() {
        path = fs::temp_directory_path() / ("numbercubes-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::copy(SourceAssets(), path, fs::copy_options::recursive);
        fs::create_directories(path / "Fuzz");
    }
    ~ScratchFolder() {
        // The overload with an error code keeps a failed removal from throwing out of a
        // destructor, which would end the process.
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};
}  // namespace

const fs::path& AssetFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

void WriteInputs(const std::vector<std::string>& names, const std::vector<std::string_view>& files) {
    const fs::path inputs = AssetFolder() / "Fuzz";
    fs::remove_all(inputs);
    fs::create_directories(inputs);
    for (std::size_t i = 0; i < files.size() && i < names.size(); ++i) {
        std::ofstream out(inputs / names[i], std::ios::binary);
        out.write(files[i].data(), static_cast<std::streamsize>(files[i].size()));
        if (!out) throw std::runtime_error("cannot write a fuzz input");
    }
}

// The last part keeps any separators left over: "a,b,c" cut at "," with limit 2 gives "a" and
// "b,c". Empty data gives one empty part.
std::vector<std::string_view> Split(std::string_view data, std::string_view separator, std::size_t limit) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < limit) {
        const std::size_t at = data.find(separator);
        if (at == std::string_view::npos) break;
        parts.push_back(data.substr(0, at));
        data.remove_prefix(at + separator.size());
    }
    parts.push_back(data);
    return parts;
}

}  // namespace fuzz_support
