/*
 * Reads an animator identifier from JSON, turning a non-empty string into its hash and taking a
 * whole number as the hash itself.
 */
#include "game/menus/animator_hash.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/animation/animator.h"

namespace MenuSystem {

AnimatorHash AnimatorHash::OfName(std::string_view name) { return AnimatorHash(host::Animator::StringToHash(name)); }

}  // namespace MenuSystem

void host::Codec<MenuSystem::AnimatorHash>::Decode(const JsonValue& value, MenuSystem::AnimatorHash& out,
                                                   DecodeContext& context) {
    constexpr std::string_view kExpected =
        "a state or trigger name, or its hash (a whole number from -2147483648 to 2147483647)";
    if (value.IsString() && !value.GetString().empty()) {
        out = MenuSystem::AnimatorHash::OfName(value.GetString());
        return;
    }
    // A string that gets this far is empty, so it yields no number and is rejected below.
    const auto number = value.IsString() ? std::nullopt : value.GetInteger();
    // The range is checked before the narrowing cast, so 2147483648 is refused instead of
    // wrapping. The next line dereferences the number and relies on WrongType not returning.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) context.WrongType(value, kExpected);
    out = MenuSystem::AnimatorHash(static_cast<std::int32_t>(*number));
}
