#include "host/assets/json_value.h"

#include <nlohmann/json.hpp>

namespace host {

namespace {
const nlohmann::json& AsJson(const void* node) { return *static_cast<const nlohmann::json*>(node); }
}  // namespace

bool JsonValue::IsNull() const { return AsJson(node_).is_null(); }
bool JsonValue::IsBool() const { return AsJson(node_).is_boolean(); }
bool JsonValue::IsNumber() const { return AsJson(node_).is_number(); }
bool JsonValue::IsInteger() const { return AsJson(node_).is_number_integer(); }
bool JsonValue::IsString() const { return AsJson(node_).is_string(); }
bool JsonValue::IsArray() const { return AsJson(node_).is_array(); }
bool JsonValue::IsObject() const { return AsJson(node_).is_object(); }

bool JsonValue::GetBool() const { return AsJson(node_).get<bool>(); }

std::optional<std::int64_t> JsonValue::GetInteger() const {
    const auto& n = AsJson(node_);
    if (n.is_number_unsigned()) {
        const auto u = n.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (n.is_number_integer()) return n.get<std::int64_t>();
    return std::nullopt;
}

double JsonValue::GetNumber() const { return AsJson(node_).get<double>(); }

const std::string& JsonValue::GetString() const { return AsJson(node_).get_ref<const std::string&>(); }

std::size_t JsonValue::Size() const {
    const auto& n = AsJson(node_);
    return n.is_array() || n.is_object() ? n.size() : 0;
}

JsonValue JsonValue::operator[](std::size_t index) const { return JsonValue(&AsJson(node_).at(index)); }

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
    const auto& n = AsJson(node_);
    if (!n.is_object()) return std::nullopt;
    auto it = n.find(key);
    if (it == n.end()) return std::nullopt;
    return JsonValue(&*it);
}

void JsonValue::ForEachMember(const std::function<void(const std::string&, JsonValue)>& visit) const {
    const auto& n = AsJson(node_);
    if (!n.is_object()) return;
    for (auto it = n.begin(); it != n.end(); ++it) visit(it.key(), JsonValue(&it.value()));
}

std::string JsonValue::Excerpt() const {
    std::string text = AsJson(node_).dump();
    constexpr std::size_t kLimit = 60;
    if (text.size() > kLimit) text = text.substr(0, kLimit - 3) + "...";
    return text;
}

std::string JsonQuote(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

}  // namespace host
