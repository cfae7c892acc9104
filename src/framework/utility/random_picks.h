#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Lumfield::Ostrel::Common::Utility::Utils {

// A to Z in alphabetical order.
inline constexpr std::array<char, 26> EnglishAlphabetUppercase{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',
                                                               'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
                                                               'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};

// Calls generator until passCondition accepts its result, and returns it.
// There is no limit on the attempts: the caller makes sure some result passes.
template <class Condition, class Generator>
auto ConditionalGenerate(const Condition& passCondition, const Generator& generator) {
    for (;;) {
        auto result = generator();
        if (passCondition(result)) return result;
    }
}

// A random letter of the alphabet that is not in except (all 26 when
// absent). Excluding every letter fails instead of drawing from nothing.
char GetRandomUppercaseEnglishLetter(std::optional<std::string_view> except = std::nullopt);

// length letters drawn independently (they may repeat); zero or a negative
// length gives the empty text.
std::string GetRandomUppercaseString(int length, std::optional<std::string_view> excludedLetters = std::nullopt);

// A random integer in [minInclusive, maxExclusive) other than the excluded
// ones (an empty range draws minInclusive, as the host's generator does).
// When every candidate is excluded it fails at once rather than loop forever.
std::int32_t GetRandomIntExcept(std::int32_t minInclusive, std::int32_t maxExclusive, std::int32_t except);
std::int32_t GetRandomIntExcept(std::int32_t minInclusive, std::int32_t maxExclusive,
                                std::span<const std::int32_t> except);
inline std::int32_t GetRandomIntExcept(std::int32_t minInclusive, std::int32_t maxExclusive,
                                       const std::vector<std::int32_t>& except) {
    return GetRandomIntExcept(minInclusive, maxExclusive, std::span<const std::int32_t>(except));
}

}  // namespace Lumfield::Ostrel::Common::Utility::Utils
