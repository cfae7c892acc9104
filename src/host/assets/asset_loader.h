#pragma once

// Reads asset files: finds them inside the asset folder, parses them, makes
// the asset of their kind and keeps it for the run. Internal to the database.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/assets/include_resolver.h"

namespace host {
class Asset;
class AssetDatabase;
class DecodeContext;
class Template;
class TypeRegistry;
}  // namespace host

namespace host::detail {

class AssetLoader final : public IncludeResolver {
public:
    explicit AssetLoader(AssetDatabase& database);
    ~AssetLoader();

    void Mount(const std::filesystem::path& folder);
    bool IsMounted() const { return mounted_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<std::string>& ResourceRoots() const { return roots_; }

    // The asset at an authored path; throws AssetError.
    Asset& Load(std::string_view authored);
    // As Load, but a refused or missing path gives nullptr and `problem`
    // (the caller names the place that referred to it).
    Asset* TryResolve(std::string_view authored, std::string& problem) override;
    // Every asset at a resource path in every resource root: the file
    // "<root>/<path>.json", or the files directly inside the folder "<root>/<path>".
    std::vector<Asset*> FindResources(std::string_view resourcePath);
    // A template whose objects are ready to be copied into another; fails
    // through the context when it is missing or includes itself.
    const Template& Include(std::string_view authored, DecodeContext& context) override;
    // Drops a loaded file asset; false when it is not one.
    bool Forget(const Asset& asset);

    AssetDatabase& Database() const { return database_; }
    const TypeRegistry& Types() const override;

private:
    // Reads a file; every failure is an AssetError naming it.
    Asset& LoadFile(const std::string& relative, const std::filesystem::path& file);
    Asset& ReadFile(const std::string& relative, const std::filesystem::path& file);
    void Fill(Asset& asset, const void* document, const std::string& relative);

    AssetDatabase& database_;
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::vector<std::string> roots_;
    std::unordered_map<std::string, std::unique_ptr<Asset>> cache_;
    // Loads nest (an asset loads the assets it refers to); when the outermost
    // one fails, every asset it brought in goes with it.
    int depth_ = 0;
    std::vector<std::string> loadedNow_;
    std::vector<std::string> includeChain_;
    std::vector<std::string> loadChain_;  // the files being read, outermost first

    friend struct IncludeChainEntry;
};

}  // namespace host::detail
