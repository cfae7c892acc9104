/*
 * Turns preference values into the JSON text of the preference file and back. Reading checks the
 * enclosing object first and throws when that is wrong, then decodes the entries one at a time, so
 * that a bad entry is only listed beside the good ones. Encode and Decode share the one-field
 * shape of an entry and must change together. The size estimate follows the two-space layout
 * FormatPreferenceText writes, so a new layout needs a new frame there.
 */
#include "host/prefs/preference_format.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/core/message_text.h"

namespace host {

namespace {

// The writer puts both into each file and the parser demands both, so changing either makes it
// refuse the files already written.
constexpr const char* kFormatName = "numbercubes-preferences";
constexpr std::int64_t kFormatVersion = 1;

using Json = nlohmann::json;

// The value of a JSON number that is exactly a whole number in 64-bit range
// (1, 1.0 and 1e2 are; 1.5, 1e20 and 18446744073709551615 are not).
std::optional<std::int64_t> ExactInteger(const Json& value) {
    // Unsigned is asked first because the library also calls an unsigned number an integer, and
    // reading one above 2^63 - 1 as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        // The upper bound is exclusive: 2^63 is a double but no int64, while -2^63 fits both. The
        // range is tested before the cast, which is undefined outside it.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -kLimit && d < kLimit) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// JSON numbers have no NaN or infinity (they would be written as null):
// those are spelled as strings.
Json EncodeFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0.0f ? "inf" : "-inf";
    // A float widens to the library's double exactly, so the number read back narrows to the same
    // float.
    return value;
}

std::optional<float> DecodeFloat(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Written as a negated <= so that a NaN would fail as well; 1e39 is a finite double but no
        // float, and is refused rather than cast.
        if (!(std::abs(d) <= FLT_MAX)) return std::nullopt;
        return static_cast<float>(d);
    }
    if (value == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (value == "inf") return std::numeric_limits<float>::infinity();
    if (value == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// The field's name records the type, which a bare number could not tell: int 1 becomes {"int": 1},
// float 1 becomes {"float": 1.0}.
Json Encode(const PreferenceValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) return Json{{"int", v}};
            else if constexpr (std::is_same_v<V, float>) return Json{{"float", EncodeFloat(v)}};
            else return Json{{"string", v}};
        },
        value);
}

// A type of its own keeps a message apart from a preference that is itself a string.
struct EntryProblem {
    std::string text;
};

// The value of an entry, or what is wrong with it.
std::variant<PreferenceValue, EntryProblem> Decode(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) return EntryProblem{"it is not a one-field object"};
    const std::string& type = entry.begin().key();
    const Json& value = entry.begin().value();
    if (type == "int") {
        const std::optional<std::int64_t> number = ExactInteger(value);
        if (!number) return EntryProblem{"it is not a whole number"};
        if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
            return EntryProblem{"it does not fit in 32 bits"};
        return static_cast<std::int32_t>(*number);
    }
    if (type == "float") {
        const std::optional<float> number = DecodeFloat(value);
        if (!number) return EntryProblem{"it is not a number within the range of a float"};
        return *number;
    }
    if (type == "string") {
        if (!value.is_string()) return EntryProblem{"it is not a string"};
        return PreferenceValue(value.get<std::string>());
    }
    return EntryProblem{fmt::format("its type \"{}\" is unknown", EscapeForMessage(type))};
}

// The length of a JSON string of these bytes, quotes included; bytes that
// are not UTF-8 count as one (they are replaced, by at least as many).
std::size_t QuotedBytesAtLeast(std::string_view text) {
    std::size_t bytes = 2;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') bytes += 2;
        else if (u < 0x20) bytes += 6;  // \u00XX
        else bytes += 1;
    }
    return bytes;
}

}  // namespace

// Each part is counted at its shortest, so the sum may fall below the real size but not exceed it.
// Key level with int 3 gives 27 for the frame, 7 for the quoted key and 1 for the digit: 35. The
// frame counts the int label, the shortest of the three, and leaves out the comma and newline that
// may follow.
std::size_t FormattedEntryBytesAtLeast(std::string_view key, const PreferenceValue& value) {
    // `    "key": {\n      "int": 3\n    },\n` as the text is indented.
    constexpr std::size_t kFrame = 4 + 3 + 1 + 6 + 7 + 1 + 4 + 1;
    const std::size_t valueBytes = std::visit(
        [](const auto& v) -> std::size_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) return fmt::formatted_size("{}", v);
            else if constexpr (std::is_same_v<V, float>) return 1;
            else return QuotedBytesAtLeast(v);
        },
        value);
    return kFrame + QuotedBytesAtLeast(key) + valueBytes;
}

ParsedPreferences ParsePreferenceText(std::string_view text) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        std::string detail = e.what();
        if (auto colon = detail.find("] "); detail.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            detail = detail.substr(colon + 2);
        throw PreferenceFormatError("it is not valid JSON: " + detail);
    }
    if (!doc.is_object()) throw PreferenceFormatError("it is not a preference file");
    const auto format = doc.find("format");
    if (format == doc.end() || *format != kFormatName) throw PreferenceFormatError("it is not a preference file");
    const auto version = doc.find("version");
    // A version that is no whole number gives an empty optional, which is unequal too; 1.0 passes
    // as 1.
    if (version == doc.end() || ExactInteger(*version) != kFormatVersion)
        throw PreferenceFormatError("its version is not supported");
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) throw PreferenceFormatError("it has no values");

    ParsedPreferences parsed;
    if (const auto commit = doc.find("commit"); commit != doc.end()) {
        // An absent number leaves commit 0, but one that is negative, fractional or above 2^63 - 1
        // condemns the whole file, since replay compares the journal's records with it.
        const std::optional<std::int64_t> number = ExactInteger(*commit);
        if (!number || *number < 0) throw PreferenceFormatError("its commit number is not a whole number");
        parsed.commit = static_cast<std::uint64_t>(*number);
    }
    for (auto it = values->begin(); it != values->end(); ++it) {
        auto decoded = Decode(it.value());
        if (auto* value = std::get_if<PreferenceValue>(&decoded)) parsed.values.emplace(it.key(), std::move(*value));
        else parsed.badEntries.push_back({it.key(), std::get<EntryProblem>(std::move(decoded)).text});
    }
    return parsed;
}

std::string FormatPreferenceText(const PreferenceValues& values, std::uint64_t commit) {
    // Made an object at once: a default Json is null, and with no values it would be written as
    // null, which the parser refuses.
    Json encoded = Json::object();
    for (const auto& [key, value] : values) encoded[key] = Encode(value);
    Json doc = {{"format", kFormatName}, {"version", kFormatVersion}, {"values", std::move(encoded)}};
    if (commit != 0) doc["commit"] = commit;
    // Strings the game stored with bytes that are not UTF-8 are written with
    // U+FFFD in their place: one such string must not stop every later save.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace host
