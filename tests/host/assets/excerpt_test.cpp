// What error messages quote of an authored value: short, whatever the value.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/assets/json_value.h"
#include "host/core/message_text.h"

namespace {

TEST(Excerpt, IsShortWhateverTheValue) {
    // Built in code: deeper than any file may nest, so only an excerpt that
    // never recurses survives it.
    nlohmann::json deep = 1;
    for (int i = 0; i < 200000; ++i) deep = nlohmann::json::array({std::move(deep)});
    EXPECT_EQ(host::JsonValue(&deep).Excerpt(), std::string(57, '[') + "...");

    std::string text;
    for (int i = 0; i < 100; ++i) text += "\xc3\xa9";
    const nlohmann::json accents = text;
    const std::string excerpt = host::JsonValue(&accents).Excerpt();
    EXPECT_LE(excerpt.size(), 60u);
    EXPECT_EQ(host::EscapeForMessage(excerpt), excerpt) << "never cut inside a character";

    const nlohmann::json small = nlohmann::json::parse(R"({"a": [1, 2.5, "x"], "b": null})");
    EXPECT_EQ(host::JsonValue(&small).Excerpt(), R"({"a":[1,2.5,"x"],"b":null})") << "short values read as written";
}

}  // namespace
