/*
 * Draws random letters, strings and integers from the host's shared generator while leaving out
 * values the caller excludes. Letters are filtered first and then drawn once, whereas integers are
 * drawn again and again until one passes. Because that loop has no limit, the integer path first
 * proves that a candidate remains and throws otherwise.
 */
#include "framework/utility/random_picks.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility::Utils {

namespace {

host::Random& Random() { return host::Host::Current().Random(); }

bool Contains(std::span<const std::int32_t> values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Some candidate of the draw is not excluded.
bool CanDraw(std::int32_t minInclusive, std::int32_t maxExclusive, std::span<const std::int32_t> except) {
    if (maxExclusive <= minInclusive) return !Contains(except, minInclusive);
    // Widened to 64 bits because the range from INT32_MIN to INT32_MAX holds more numbers than an
    // int32 can count.
    const std::int64_t candidates = std::int64_t{maxExclusive} - minInclusive;
    // Fewer exclusions than candidates must leave one free, as four entries do for [0, 5).
    // Duplicates and entries outside the range only lengthen the list, which leads to the full
    // scan below and not to a wrong answer.
    if (static_cast<std::int64_t>(except.size()) < candidates) return true;
    for (std::int64_t n = minInclusive; n < maxExclusive; ++n)
        if (!Contains(except, static_cast<std::int32_t>(n))) return true;
    return false;
}

}  // namespace

char GetRandomUppercaseEnglishLetter(std::optional<std::string_view> except) {
    std::string letters;
    for (char letter : EnglishAlphabetUppercase)
        if (!except || except->find(letter) == std::string_view::npos) letters += letter;
    if (letters.empty())
        throw Core::OstrelCommonException(
            "GetRandomUppercaseEnglishLetter: every letter is excluded! Leave at least one letter to draw from.");
    return letters[static_cast<std::size_t>(Random().Range(0, static_cast<int>(letters.size())))];
}

std::string GetRandomUppercaseString(int length, std::optional<std::string_view> excludedLetters) {
    std::string out;
    for (int i = 0; i < length; ++i) out += GetRandomUppercaseEnglishLetter(excludedLetters);
    return out;
}

std::int32_t GetRandomIntExcept(std::int32_t minInclusive, std::int32_t maxExclusive, std::int32_t except) {
    // The span views the by-value parameter, which lives until the inner call has returned.
    return GetRandomIntExcept(minInclusive, maxExclusive, std::span<const std::int32_t>(&except, 1));
}

std::int32_t GetRandomIntExcept(std::int32_t minInclusive, std::int32_t maxExclusive,
                                std::span<const std::int32_t> except) {
    if (!CanDraw(minInclusive, maxExclusive, except))
        throw Core::OstrelCommonException(fmt::format(
            "GetRandomIntExcept: every integer in [{}, {}) is excluded! Widen the range or exclude fewer numbers.",
            minInclusive, maxExclusive));
    // Each rejected number costs another draw: with nine of ten candidates excluded, an even
    // generator needs about ten draws on average.
    return ConditionalGenerate([&](std::int32_t n) { return !Contains(except, n); },
                               [&] { return Random().Range(minInclusive, maxExclusive); });
}

}  // namespace Lumfield::Ostrel::Common::Utility::Utils
