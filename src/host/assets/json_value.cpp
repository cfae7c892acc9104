/*
 * Implements the JsonValue view on top of nlohmann::json, keeping that library out of the header.
 * A view is a bare pointer into a parsed document, so the document must outlive it and the strings
 * it hands out by reference. Codecs test the type first and then call the matching getter;
 * Excerpt() renders a bounded piece of a value for error messages.
 */
#include "host/assets/json_value.h"

#include <vector>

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
    // Unsigned is tested first because is_number_integer() is also true for unsigned numbers, and
    // reading a large one as signed would wrap. 9223372036854775808 is one past INT64_MAX and
    // gives an empty result.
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
    // Scalars count as empty here; nlohmann's own size() would give 1 for a string or number.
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
    // nlohmann::json keeps members sorted by key, so the visits follow key order, not the order in
    // the file.
    for (auto it = n.begin(); it != n.end(); ++it) visit(it.key(), JsonValue(&it.value()));
}

namespace {
constexpr std::size_t kExcerptLimit = 60;

// Cuts `text` to at most `size` bytes without splitting a UTF-8 sequence.
void CutAtCharacter(std::string& text, std::size_t size) {
    // text[size] is the first byte to be dropped. With a two-byte character at bytes 56 and 57 and
    // a size of 57, that byte is a continuation byte, so the cut moves back to 56 and drops the
    // whole character.
    if (text.size() <= size) return;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    text.resize(size);
}

// A scalar as JSON text; a long string is cut first, so that no value costs
// more than the excerpt shows.
std::string ScalarText(const nlohmann::json& value) {
    if (!value.is_string()) return value.dump();
    std::string text = value.get_ref<const std::string&>();
    CutAtCharacter(text, kExcerptLimit);
    // dump() throws on malformed UTF-8, so the cut above has to fall between characters.
    return nlohmann::json(std::move(text)).dump();
}
}  // namespace

// Written without recursion and stopped once long enough: values nest as deep
// as the parser allows and may be large.
std::string JsonValue::Excerpt() const {
    struct Open {
        const nlohmann::json* container;
        nlohmann::json::const_iterator next;
    };
    // The containers entered but not yet closed, innermost last. Each one has put a bracket into
    // the text, so the length limit bounds this stack as well.
    std::vector<Open> open;
    std::string text;
    const auto visit = [&](const nlohmann::json& value) {
        if (!value.is_array() && !value.is_object()) {
            text += ScalarText(value);
        } else if (value.empty()) {
            text += value.is_array() ? "[]" : "{}";
        } else {
            text += value.is_array() ? '[' : '{';
            open.push_back({&value, value.cbegin()});
        }
    };
    visit(AsJson(node_));
    while (!open.empty() && text.size() <= kExcerptLimit) {
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            text += top.container->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin()) text += ',';
        // Advanced before the visit, so the container resumes at its next item once a nested one
        // is closed.
        const auto item = top.next++;
        if (top.container->is_object()) text += ScalarText(nlohmann::json(item.key())) + ':';
        visit(*item);  // may grow `open`: `top` is not used after this
    }
    // A string of 100 letters is cut to 60, grows to 62 with its quotes, and ends as 57 bytes plus
    // the dots.
    if (text.size() > kExcerptLimit) {
        CutAtCharacter(text, kExcerptLimit - 3);
        text += "...";
    }
    return text;
}

std::string JsonQuote(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

}  // namespace host
