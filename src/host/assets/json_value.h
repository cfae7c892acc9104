#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A read-only view of one value of a parsed asset file. Field codecs read
// authored values through it, so the many files that describe their types
// do not have to compile the JSON library.
class JsonValue {
public:
    // `node` is a `const nlohmann::json*`; only the asset readers make views.
    explicit JsonValue(const void* node) : node_(node) {}

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    // A number written without fraction or exponent.
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    bool GetBool() const;
    // The value of an integer that fits in 64 signed bits.
    std::optional<std::int64_t> GetInteger() const;
    double GetNumber() const;
    const std::string& GetString() const;

    // Elements of an array, members of an object.
    std::size_t Size() const;
    JsonValue operator[](std::size_t index) const;
    std::optional<JsonValue> Find(std::string_view key) const;
    void ForEachMember(const std::function<void(const std::string& key, JsonValue value)>& visit) const;

    // The value as short JSON text, for messages: "abc", 12, [1, 2], {...}.
    std::string Excerpt() const;

private:
    const void* node_;
};

// `text` as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view text);

}  // namespace host
