#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/utility/summary_text.h"

namespace Lumfield::Ostrel::Common::Core {

// The framework's logging front, writing to the current host's log.
//
// Info shows only in builds made for the authoring tool (NC_AUTHORING_BUILD:
// Debug builds and the tests). In player builds it does nothing; call sites
// whose argument costs something use LUMFIELD_DEBUG_INFO(text), which drops
// the argument unevaluated. Warnings and errors show in every build.
class DebugLogger {
public:
#ifdef NC_AUTHORING_BUILD
    static constexpr bool InfoEnabled = true;
#else
    static constexpr bool InfoEnabled = false;
#endif

    template <class T>
    struct NameValueBundle {
        T Value;
        std::string Name;

        explicit NameValueBundle(T value) : Value(std::move(value)) {}
        NameValueBundle(T value, std::string name) : Value(std::move(value)), Name(std::move(name)) {}
    };

    static void Info(std::string_view text) {
        if constexpr (InfoEnabled) WriteInfo(text);
    }
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // "<Name> : <Value>" per bundle, joined with ", ", handed to Info.
    template <class T>
    static void InfoFast(std::span<const NameValueBundle<T>> bundles) {
        if constexpr (InfoEnabled) Info(JoinBundles(bundles));
    }
    template <class T>
    static void InfoFast(const std::vector<NameValueBundle<T>>& bundles) {
        InfoFast(std::span<const NameValueBundle<T>>(bundles));
    }
    template <class T>
    static std::string JoinBundles(std::span<const NameValueBundle<T>> bundles) {
        std::string text;
        for (std::size_t i = 0; i < bundles.size(); ++i) {
            if (i > 0) text += ", ";
            text += bundles[i].Name;
            text += " : ";
            text += Utility::SummaryText(bundles[i].Value);
        }
        return text;
    }

private:
    static void WriteInfo(std::string_view text);
};

}  // namespace Lumfield::Ostrel::Common::Core

// Info whose argument is not even computed in player builds.
#define LUMFIELD_DEBUG_INFO(...)                                                               \
    do {                                                                                       \
        if constexpr (::Lumfield::Ostrel::Common::Core::DebugLogger::InfoEnabled)              \
            ::Lumfield::Ostrel::Common::Core::DebugLogger::Info(__VA_ARGS__);                  \
    } while (false)
