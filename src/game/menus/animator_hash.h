#pragma once

#include <cstdint>
#include <string>

#include "host/assets/codecs.h"

namespace MenuSystem {

// The identifier of an animator state or trigger: the hash of its name, as
// the animator computes it. Authored either as the name ("Entry"), which is
// hashed when read, or as the hash itself (a whole number).
struct AnimatorHash {
    std::int32_t value = 0;

    AnimatorHash() = default;
    AnimatorHash(std::int32_t hash) : value(hash) {}
    operator std::int32_t() const { return value; }

    static AnimatorHash OfName(std::string_view name);
};

}  // namespace MenuSystem

template <>
struct host::Codec<MenuSystem::AnimatorHash> {
    static constexpr bool kDecodesOnce = true;
    static std::string TypeName() { return "animator name or hash"; }
    static void Decode(const JsonValue& value, MenuSystem::AnimatorHash& out, DecodeContext& context);
    static std::string Dump(const MenuSystem::AnimatorHash& value) { return std::to_string(value.value); }
};
