/*
 * Turns JSON files from the mounted folder into live assets and keeps them in a cache keyed by
 * normalised relative path. A request enters at TryResolve, which answers from the cache or finds
 * the file; LoadFile and ReadFile then parse it, create an asset by its "kind", cache it and Fill
 * it. Filling may resolve further references and so re-enter TryResolve; depth_, loadedNow_,
 * loadChain_ and includeChain_ keep track of this nesting. An asset is cached before it is filled,
 * so references that lead back to it end at the same object. Mount has to come first, as no file
 * can be found without a folder.
 */
#include "host/assets/asset_loader.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "host/assets/asset_database.h"
#include "host/assets/asset_error.h"
#include "host/assets/asset_paths.h"
#include "host/assets/build_list.h"
#include "host/assets/codecs.h"
#include "host/assets/json_text.h"
#include "host/assets/object_reader.h"
#include "host/assets/prototype.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/core/errors.h"

namespace host::detail {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// References from a configuration asset: assets only, no in-file objects.
class AssetOnlyResolver final : public ReferenceResolver {
public:
    explicit AssetOnlyResolver(AssetLoader& loader) : loader_(loader) {}
    std::optional<LocalTarget> FindLocal(std::string_view) override { return std::nullopt; }
    bool HasLocalScope() const override { return false; }
    // Answers from the cache or starts a nested load, so decoding one field can read further
    // files.
    Asset* ResolveAsset(std::string_view path, std::string& problem) override { return loader_.TryResolve(path, problem); }
    const TypeRegistry& Types() const override { return loader_.Database().Types(); }

private:
    AssetLoader& loader_;
};

// Assets that load the assets they refer to, nested this deep (each level
// is a file being read while the one that refers to it waits).
constexpr std::size_t kMaxLoadNesting = 64;
// The largest asset file read, as the preference file is bounded: the
// shipped assets are a few kilobytes each, and a file far beyond any would
// only exhaust memory before it failed.
constexpr std::size_t kMaxAssetFileBytes = std::size_t{16} << 20;

// The size is bounded while reading and the nesting is measured on the raw text, both before the
// parser builds a tree of values.
json ParseFile(const std::string& relative, const fs::path& file) {
    std::string content, problem;
    if (!ReadFileAtMost(file, kMaxAssetFileBytes, content, problem)) throw AssetError(relative, "", "", problem);
    if (JsonNestsDeeperThan(content))
        throw AssetError(relative, "", "", fmt::format("invalid JSON: values nest more than {} deep", kMaxJsonDepth));
    try {
        return json::parse(content);
    } catch (const json::parse_error& e) {
        // Position of the character the parser stopped at (e.byte counts from 1).
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, content.size());
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
            if (content[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        // The position is given as the message's own "line:column".
        std::string detail = JsonLibraryProblem(e.what());
        if (auto colon = detail.find(": "); detail.starts_with("parse error") && colon != std::string::npos)
            detail = detail.substr(colon + 2);
        throw AssetError::AtPosition(relative, line, static_cast<int>(at - lineStart) + 1, "invalid JSON: " + detail);
    } catch (const json::exception& e) {
        // For example a number beyond the range of a double (1e400).
        throw AssetError(relative, "", "", "invalid JSON: " + JsonLibraryProblem(e.what()));
    }
}

// Refuses the first key outside the list, so a misspelt property is reported instead of ignored.
// Absent keys go unnoticed here; callers look for the ones they need. The document has to be an
// object already, as it.key() throws a library error on other values.
void CheckKeys(const json& document, const std::string& relative, std::initializer_list<std::string_view> keys,
               std::string_view kind) {
    for (auto it = document.begin(); it != document.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            throw AssetError(relative, "", it.key(),
                             fmt::format("unknown property of a {} asset; it has {}", kind, fmt::join(keys, ", ")));
}

// Fills an asset whose kind comes from the type registry: first the values, through the kind's own
// reader or field by field, then the field rules, then OnLoaded, which therefore runs only on
// fields that passed their checks.
void ReadConfiguration(Asset& asset, const TypeDescription& type, const json& document, const std::string& relative,
                       AssetLoader& loader) {
    AssetOnlyResolver resolver(loader);
    DecodeContext context(resolver, false, relative);
    // Decoders and checks take this untyped pointer, so it has to come from the same description
    // as the fields they belong to.
    void* self = type.Self(asset);
    if (type.HasReader()) {
        type.Read(JsonValue(&document), self, context);
    } else {
        // Goes by the keys in the file, so a field left out keeps the value the asset was created
        // with.
        for (auto it = document.begin(); it != document.end(); ++it) {
            // ReadFile has already used "kind" to choose the type; it is not a field of it.
            if (it.key() == "kind") continue;
            DecodeContext::Segment segment(context, it.key());
            const FieldDescription* field = type.FindField(it.key());
            if (!field)
                context.Fail(fmt::format("{} has no field '{}' (its fields: {})", type.Kind(), it.key(), type.FieldNames()));
            field->decode(JsonValue(&it.value()), self, context);
        }
    }
    // Fields with rules hold them when left unset too.
    for (const FieldDescription& field : type.Fields()) {
        if (!field.check) continue;
        // An empty problem means the rule holds. The suffix tells the author that the refused
        // value is the default and not something written in the file.
        if (std::string problem = field.check(self); !problem.empty()) {
            DecodeContext::Segment segment(context, field.name);
            context.Fail(problem + (document.contains(field.name) ? "" : " (the field is not set)"));
        }
    }
    try {
        asset.OnLoaded();
    } catch (const AssetError&) {
        // AssetError derives from HostError, so this handler has to stand first; otherwise the
        // next one would wrap an error that already names its place.
        throw;
    } catch (const HostError& e) {
        context.Fail(e.what());
    }
}

// Entries are collected in a local list and handed over at the end, so a faulty entry leaves the
// asset's own list untouched. They keep the order of the file, and gaps between positions are
// accepted.
void ReadBuildList(BuildListAsset& asset, const json& document, const std::string& relative, const fs::path& folder) {
    CheckKeys(document, relative, {"kind", "scenes"}, "BuildList");
    auto scenes = document.find("scenes");
    // An empty array passes and gives an empty list.
    if (scenes == document.end() || !scenes->is_array())
        throw AssetError(relative, "", "scenes", "a build list needs its scenes: [{\"position\": 0, \"path\": ...}, ...]");
    std::vector<BuildListEntry> entries;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& entry = (*scenes)[i];
        // Names the entry in errors: the second one is "scenes[1]", and its position
        // "scenes[1].position".
        const std::string where = fmt::format("scenes[{}]", i);
        if (!entry.is_object()) throw AssetError(relative, "", where, "expected {\"position\": ..., \"path\": ...}");
        CheckKeys(entry, relative, {"position", "path"}, "build list entry");
        auto position = entry.find("position");
        // The type test comes first because get would throw a library error on a string. 1.0 is a
        // floating-point value and is refused. An unsigned value too large for 64 signed bits
        // turns negative and fails the lower bound; the upper bound keeps the later cast to int
        // exact.
        if (position == entry.end() || !position->is_number_integer() || position->get<std::int64_t>() < 0 ||
            position->get<std::int64_t>() > INT32_MAX)
            throw AssetError(relative, "", where + ".position", "a position is a whole number from 0");
        auto path = entry.find("path");
        if (path == entry.end() || !path->is_string())
            throw AssetError(relative, "", where + ".path", "an entry needs the path of its scene asset");
        std::string problem;
        // "Levels/One" becomes "Levels/One.json" for the lookup on disk, and the entry then stores
        // "Levels/One" again.
        const std::string normalised = NormalizeAssetPath(path->get<std::string>(), problem);
        // The scene file has to exist inside the folder already, but its content is not read here.
        // When normalising fails, the second call is skipped, so `problem` keeps the first reason.
        if (normalised.empty() || ResolveInsideFolder(folder, normalised, problem).empty())
            throw AssetError(relative, "", where + ".path", problem);
        // Scene paths are kept without the extension, as scenes are named in code.
        BuildListEntry read{static_cast<int>(position->get<std::int64_t>()),
                            normalised.substr(0, normalised.size() - std::string_view(".json").size())};
        // Paths are compared after normalising, so "Levels/One" and "./Levels/One.json" count as
        // the same scene.
        for (const auto& known : entries) {
            if (known.position == read.position)
                throw AssetError(relative, "", where + ".position", fmt::format("the position {} is used twice", read.position));
            if (known.path == read.path)
                throw AssetError(relative, "", where + ".path", fmt::format("the scene '{}' is listed twice", read.path));
        }
        entries.push_back(std::move(read));
    }
    asset.SetEntries(std::move(entries));
}

}  // namespace

AssetLoader::AssetLoader(AssetDatabase& database) : database_(database) {}

// Defined here because destroying the cache's unique_ptr values needs the complete Asset type,
// which the header only declares.
AssetLoader::~AssetLoader() = default;

// Mounting again destroys the file assets read so far, so references to them end here. A folder
// that does not exist throws before a member changes, and the earlier mount stays in use.
void AssetLoader::Mount(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw AssetError(folder.string(), "", "", "the asset folder does not exist");
    // ResolveInsideFolder compares real file paths with this one component by component; a folder
    // kept under a linked name would make its own files look as if they lay outside.
    folder_ = fs::canonical(folder);
    mounted_ = true;
    cache_.clear();
    roots_.clear();
    // Every folder named Resources is a resource root (links are not followed
    // here; a linked Resources folder that leads outside is refused per file).
    for (auto it = fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // is_directory follows links, so a link named Resources becomes a root although the walk
        // does not enter it. A real one is walked further, and a Resources folder nested inside it
        // becomes a root of its own.
        if (it->path().filename() == "Resources" && it->is_directory(error))
            // Lexically: a linked root keeps its own name (resolving the
            // link would turn it into a path that climbs out with "..").
            roots_.push_back(it->path().lexically_relative(folder_).generic_string());
    }
    // Directory order is unspecified; sorting fixes the order of FindResources, and with it which
    // asset counts as the first.
    std::sort(roots_.begin(), roots_.end());
}

// The file stays empty in this error because the text from TryResolve already describes the path.
// Faults inside a file arrive as exceptions from LoadFile and pass straight through.
Asset& AssetLoader::Load(std::string_view authored) {
    std::string problem;
    Asset* asset = TryResolve(authored, problem);
    if (!asset) throw AssetError("", "", "", problem);
    return *asset;
}

// Fails in two ways: a refused path or a missing file gives nullptr and a reason, while a file
// that exists but is faulty throws.
Asset* AssetLoader::TryResolve(std::string_view authored, std::string& problem) {
    const std::string relative = NormalizeAssetPath(authored, problem);
    if (relative.empty()) return nullptr;
    // The normalised key makes "Templates/Cube" and "Templates//Cube.json" one object. When
    // references form a circle, the asset found here may still be in the middle of being filled.
    if (auto it = cache_.find(relative); it != cache_.end()) return it->second.get();
    if (!mounted_) {
        problem = fmt::format("there is no asset '{}': no asset folder is mounted", relative);
        return nullptr;
    }
    // The resolved path serves for reading only. The asset stays known by `relative`, so a link
    // inside the folder and its target load as two assets.
    const fs::path file = ResolveInsideFolder(folder_, relative, problem);
    if (file.empty()) return nullptr;
    return &LoadFile(relative, file);
}

// Results come root by root, the file before the folder's files. With the root "Resources", the
// path "Data" gives Resources/Data.json, then Resources/Data/A.json and Resources/Data/B.json;
// deeper folders are not searched.
std::vector<Asset*> AssetLoader::FindResources(std::string_view resourcePath) {
    std::vector<Asset*> found;
    if (!mounted_) return found;
    std::string problem;
    // The path itself must be a safe relative path (checked without the extension).
    if (!resourcePath.empty() && NormalizeAssetPath(resourcePath, problem).empty())
        throw AssetError("", "", "", fmt::format("resource path '{}': {}", resourcePath, problem));
    for (const std::string& root : roots_) {
        // An empty resource path means the root itself, so the files directly inside it are
        // listed.
        const std::string base = resourcePath.empty() ? root : root + "/" + std::string(resourcePath);
        std::error_code error;
        // A path that cannot be examined counts as absent. One that is found goes through the full
        // check in Load, so a link that leads outside the folder throws instead of being skipped.
        if (fs::is_regular_file(folder_ / (base + ".json"), error)) found.push_back(&Load(base + ".json"));
        if (!fs::is_directory(folder_ / base, error)) continue;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder_ / base, error))
            if (entry.is_regular_file(error) && entry.path().extension() == ".json")
                files.push_back(base + "/" + entry.path().filename().string());
        // Sorted by name, as the directory hands out its entries in no fixed order.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) found.push_back(&Load(file));
    }
    return found;
}

// Marks a template whose objects are being read; an include of it meanwhile is a cycle.
struct IncludeChainEntry {
    // The destructor takes the path off again on every way out, exceptions included. Entries have
    // to end in reverse order of their making, which nested scopes ensure.
    IncludeChainEntry(AssetLoader& loader, const std::string& path) : loader_(loader) {
        loader_.includeChain_.push_back(path);
    }
    ~IncludeChainEntry() { loader_.includeChain_.pop_back(); }
    AssetLoader& loader_;
};

// Relies on Fail leaving by an exception: each step uses the result that the step before has just
// checked.
const Template& AssetLoader::Include(std::string_view authored, DecodeContext& context) {
    std::string problem;
    const std::string relative = NormalizeAssetPath(authored, problem);
    if (relative.empty()) context.Fail(problem);
    // Checked before TryResolve, which would hand out the half-read template from the cache. If
    // A.json includes B.json and that includes A.json, the message lists "A.json -> B.json ->
    // A.json"; files that led to A.json are left out.
    if (auto start = std::find(includeChain_.begin(), includeChain_.end(), relative); start != includeChain_.end()) {
        std::string chain;
        for (auto it = start; it != includeChain_.end(); ++it) chain += *it + " -> ";
        context.Fail(fmt::format("include cycle: {}{}", chain, relative));
    }
    Asset* asset = TryResolve(authored, problem);
    if (!asset) context.Fail(problem);
    auto* found = dynamic_cast<Template*>(asset);
    if (!found) context.Fail(fmt::format("'{}' is a {} asset, not a Template", relative, database_.Types().KindOf(*asset)));
    // Fill sets this state once the objects are read, so a half-built prototype is never copied.
    if (!found->IsComplete()) context.Fail(fmt::format("include cycle: '{}' is still being read", relative));
    return *found;
}

// Compares addresses, not paths. Erasing destroys the asset, so after a true result the caller's
// reference must not be used again.
bool AssetLoader::Forget(const Asset& asset) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->second.get() == &asset) {
            cache_.erase(it);
            return true;
        }
    return false;
}

// Keeps the chain of files being read.
struct LoadChainEntry {
    // Holds its path for as long as the read lasts, also when it throws, so the chain's length is
    // the current nesting depth.
    LoadChainEntry(std::vector<std::string>& chain, const std::string& path) : chain_(chain) { chain_.push_back(path); }
    ~LoadChainEntry() { chain_.pop_back(); }
    std::vector<std::string>& chain_;
};

Asset& AssetLoader::LoadFile(const std::string& relative, const fs::path& file) {
    // The chain does not hold this file yet: with 64 files waiting, the next is refused before it
    // is opened. This bounds the recursion for long chains of different files; a circle of
    // references ends at the cache instead.
    if (loadChain_.size() >= kMaxLoadNesting)
        throw AssetError(relative, "", "",
                         fmt::format("assets refer to one another more than {} deep ({} -> ... -> {} -> {})",
                                     kMaxLoadNesting, loadChain_.front(), loadChain_.back(), relative));
    LoadChainEntry reading(loadChain_, relative);
    try {
        return ReadFile(relative, file);
    } catch (const AssetError&) {
        // An inner file's error already names that file; wrapping it again would blame the file
        // that refers to it.
        throw;
    } catch (const std::exception& e) {
        // Whatever went wrong, the message names the file.
        throw AssetError(relative, "", "", e.what());
    }
}

// Everything up to the insertion into the cache can throw without leaving a trace; from there on,
// the handler around Fill undoes it.
Asset& AssetLoader::ReadFile(const std::string& relative, const fs::path& file) {
    const json document = ParseFile(relative, file);
    if (!document.is_object())
        throw AssetError(relative, "", "", "an asset file holds one JSON object with its \"kind\"");
    auto kindValue = document.find("kind");
    if (kindValue == document.end() || !kindValue->is_string())
        throw AssetError(relative, "", "kind", "an asset needs its kind, e.g. {\"kind\": \"Template\", ...}");
    const std::string& kind = kindValue->get_ref<const std::string&>();

    std::unique_ptr<Asset> asset;
    // These three names are tested before the registry, so a registered type of the same name
    // would not be reached.
    if (kind == "Template") asset = std::make_unique<Template>(database_);
    else if (kind == "Scene") asset = std::make_unique<SceneAsset>(database_);
    else if (kind == "BuildList") asset = std::make_unique<BuildListAsset>();
    else if (const TypeDescription* type = database_.Types().Find(kind)) {
        // The registry holds component kinds too, so finding the name is not enough.
        if (type->Category() != TypeCategory::Asset)
            throw AssetError(relative, "", "kind", fmt::format("'{}' is a component kind; an asset file needs an asset kind", kind));
        if (!type->CanCreate())
            throw AssetError(relative, "", "kind", fmt::format("{} is abstract; an asset needs a concrete kind", kind));
        asset = type->CreateAsset();
    } else {
        throw AssetError(relative, "", "kind", fmt::format("unknown asset kind '{}'", kind));
    }
    // "Templates/Cube.json" gets the name "Cube". It is set before Fill, which passes the name on
    // to the reader of a template's root.
    asset->SetName(fs::path(relative).stem().string());
    asset->SetAssetPath(relative);
    // Taken before the move, which leaves `asset` null.
    Asset& loaded = *asset;
    // Cached before filling: a reference that leads back here finds this object instead of reading
    // the file again without end.
    cache_[relative] = std::move(asset);
    loadedNow_.push_back(relative);
    ++depth_;
    try {
        Fill(loaded, &document, relative);
    } catch (...) {
        // Inner assets may refer to one another and to the failed one, so they go together. If A
        // loads B and B fails, depth_ drops from 2 to 1 and both stay cached; if the error then
        // leaves A's Fill too, depth_ reaches 0 and both are erased.
        if (--depth_ == 0) {
            for (const auto& path : loadedNow_) cache_.erase(path);
            loadedNow_.clear();
        }
        throw;
    }
    // An inner success keeps the list, since the outer load can still fail and take this asset
    // with it.
    if (--depth_ == 0) loadedNow_.clear();
    return loaded;
}

// Chooses the reader by the asset's C++ type. The document comes as an untyped pointer because the
// header does not declare the JSON type; it must point to a json value.
void AssetLoader::Fill(Asset& asset, const void* documentNode, const std::string& relative) {
    const json& document = *static_cast<const json*>(documentNode);
    if (auto* objects = dynamic_cast<ObjectAsset*>(&asset)) {
        const bool isTemplate = dynamic_cast<Template*>(&asset) != nullptr;
        Prototype& prototype = objects->GetPrototype();
        ObjectReader reader(*this, relative, prototype);
        {
            // Ends with this block, before Validate. If checking references loads a template that
            // includes this one, Include then finds neither a chain entry nor an incomplete asset.
            IncludeChainEntry reading(*this, relative);
            if (isTemplate) {
                CheckKeys(document, relative, {"kind", "root"}, "Template");
                auto root = document.find("root");
                if (root == document.end()) throw AssetError(relative, "", "root", "a template needs its root object");
                reader.ReadRoot(*root, asset.Name());
            } else {
                CheckKeys(document, relative, {"kind", "objects"}, "Scene");
                auto roots = document.find("objects");
                if (roots == document.end()) throw AssetError(relative, "", "objects", "a scene needs its list of objects");
                reader.ReadRoots(*roots);
            }
        }
        // Other templates may include this one from here on, also while its
        // references are checked.
        objects->complete_ = true;
        reader.Validate();
    } else if (auto* buildList = dynamic_cast<BuildListAsset*>(&asset)) {
        ReadBuildList(*buildList, document, relative, folder_);
    } else {
        // The type is looked up again from the asset itself, as ReadFile does not pass on the
        // description it used.
        const TypeDescription* type = database_.Types().DescriptionOf(asset);
        if (!type) throw AssetError(relative, "", "kind", "internal: the asset's kind has no description");
        ReadConfiguration(asset, *type, document, relative, *this);
    }
}

}  // namespace host::detail
