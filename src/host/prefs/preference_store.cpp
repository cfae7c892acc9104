#include "host/prefs/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/core/errors.h"
#include "host/log/log.h"

namespace host {

namespace {

constexpr const char* kFormatName = "numbercubes-preferences";
constexpr int kFormatVersion = 1;

using Json = nlohmann::json;

// JSON numbers have no NaN or infinity (they would be written as null):
// those are spelled as strings.
Json EncodeFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0.0f ? "inf" : "-inf";
    return value;
}

std::optional<float> DecodeFloat(const Json& value) {
    if (value.is_number()) return value.get<float>();
    if (value == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (value == "inf") return std::numeric_limits<float>::infinity();
    if (value == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

Json Encode(const PreferenceStore::Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) return Json{{"int", v}};
            else if constexpr (std::is_same_v<V, float>) return Json{{"float", EncodeFloat(v)}};
            else return Json{{"string", v}};
        },
        value);
}

// Throws std::runtime_error describing what is wrong with an entry.
PreferenceStore::Value Decode(const std::string& key, const Json& entry) {
    if (!entry.is_object() || entry.size() != 1)
        throw std::runtime_error(fmt::format("value of \"{}\" is not a one-field object", key));
    const std::string& type = entry.begin().key();
    const Json& value = entry.begin().value();
    if (type == "int") {
        if (!value.is_number_integer()) throw std::runtime_error(fmt::format("\"{}\" is not an integer", key));
        const auto wide = value.get<std::int64_t>();
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
            throw std::runtime_error(fmt::format("\"{}\" does not fit in 32 bits", key));
        return static_cast<std::int32_t>(wide);
    }
    if (type == "float") {
        const std::optional<float> number = DecodeFloat(value);
        if (!number) throw std::runtime_error(fmt::format("\"{}\" is not a number", key));
        return *number;
    }
    if (type == "string") {
        if (!value.is_string()) throw std::runtime_error(fmt::format("\"{}\" is not a string", key));
        return value.get<std::string>();
    }
    throw std::runtime_error(fmt::format("\"{}\" has unknown type \"{}\"", key, type));
}

std::string ErrnoText() { return std::strerror(errno); }

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // Nothing more we can do; the rename itself has happened.
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    if (!file_.empty()) Load();
}

PreferenceStore::~PreferenceStore() {
    if (dirty_) Commit();
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PreferenceStore::Value> PreferenceStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const auto* v = Find<float>(key);
    return v ? *v : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void PreferenceStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // A fresh install.
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        SetAside("it cannot be opened");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const Json doc = Json::parse(text.str());
        if (!doc.is_object() || doc.value("format", std::string()) != kFormatName)
            throw std::runtime_error("it is not a preference file");
        if (doc.value("version", 0) != kFormatVersion) throw std::runtime_error("its version is not supported");
        const auto values = doc.find("values");
        if (values == doc.end() || !values->is_object()) throw std::runtime_error("it has no values");
        std::map<std::string, Value, std::less<>> loaded;
        for (const auto& [key, entry] : values->items()) loaded.emplace(key, Decode(key, entry));
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        SetAside(e.what());
    }
}

void PreferenceStore::SetAside(std::string_view reason) {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += fmt::format(".corrupt-{}", n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}) nor move it aside ({}); starting empty",
                                 file_.string(), reason, ec.message()));
    } else {
        log_.Warning(fmt::format("PreferenceStore: cannot read {} ({}); moved it to {} and started empty",
                                 file_.string(), reason, aside.string()));
    }
    values_.clear();
}

bool PreferenceStore::Commit() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    Json values = Json::object();
    for (const auto& [key, value] : values_) values[key] = Encode(value);
    const Json doc = {{"format", kFormatName}, {"version", kFormatVersion}, {"values", values}};
    try {
        WriteFile(doc.dump(2) + "\n");
    } catch (const std::exception& e) {
        const std::string message = fmt::format("PreferenceStore: cannot save {}: {}", file_.string(), e.what());
        // A failing disk would otherwise repeat the same line every frame.
        if (message != lastError_) log_.Error(message);
        lastError_ = message;
        return false;
    }
    lastError_.clear();
    dirty_ = false;
    return true;
}

void PreferenceStore::WriteFile(const std::string& text) {
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::filesystem::path temporary = file_;
    temporary += ".tmp";

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + temporary.string() + ": " + ErrnoText());
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string error = ErrnoText();
            ::close(fd);
            throw std::runtime_error("cannot write " + temporary.string() + ": " + error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string error = ErrnoText();
        ::close(fd);
        throw std::runtime_error("cannot sync " + temporary.string() + ": " + error);
    }
    ::close(fd);
    if (commitHook_) commitHook_(CommitStage::TemporaryWritten);
    if (commitHook_) commitHook_(CommitStage::BeforeRename);
    if (::rename(temporary.c_str(), file_.c_str()) != 0)
        throw std::runtime_error("cannot replace " + file_.string() + ": " + ErrnoText());
    SyncFolder(folder);
}

}  // namespace host
