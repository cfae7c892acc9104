/*
 * Ties a folder on disk to the lifetime of one object, so a test must keep that object alive while
 * it uses paths below it.
 */
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    // Not copyable, since two owners would both delete the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    static void WriteFile(const std::filesystem::path& file, const std::string& text);
    static std::string ReadFile(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
