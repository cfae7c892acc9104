#pragma once

#include <string_view>

namespace Lumfield::Ostrel::Common::Core {

// Names and texts the whole framework shares.
struct Constants {
    // The maker's name, first segment of every authoring menu path.
    static constexpr std::string_view Lumfield = "Lumfield";
    static constexpr std::string_view FrameworkName = "Lumfield.Ostrel.Common";

    struct Errors {
    private:
        static constexpr std::string_view PleaseReport = "Please report it as soon as possible.";

    public:
        // For reporting an internal fault of the framework.
        static constexpr std::string_view InternalFramework =
            "This is an internal error in the Lumfield.Ostrel.Common framework. Please report it as soon as possible.";
        static_assert(InternalFramework.ends_with(PleaseReport));
    };

    // Keys of the framework's persisted progress in the preference store.
    struct PlayerPrefsKeys {
    private:
        static constexpr std::string_view PrefsKeyPrefix = "Lumfield.Ostrel.Common__";
        static_assert(PrefsKeyPrefix.starts_with(FrameworkName) &&
                      PrefsKeyPrefix.substr(FrameworkName.size()) == "__");

    public:
        static constexpr std::string_view LastSuccessfulLevelIndex = "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex";
        static constexpr std::string_view DidCompleteAtLeastOnce = "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce";
        static constexpr std::string_view LastSuccessfulVirtualLevelIndex =
            "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex";

        // Each key is the prefix followed by the constant's own name.
        static_assert(LastSuccessfulLevelIndex.starts_with(PrefsKeyPrefix) &&
                      LastSuccessfulLevelIndex.substr(PrefsKeyPrefix.size()) == "LastSuccessfulLevelIndex");
        static_assert(DidCompleteAtLeastOnce.starts_with(PrefsKeyPrefix) &&
                      DidCompleteAtLeastOnce.substr(PrefsKeyPrefix.size()) == "DidCompleteAtLeastOnce");
        static_assert(LastSuccessfulVirtualLevelIndex.starts_with(PrefsKeyPrefix) &&
                      LastSuccessfulVirtualLevelIndex.substr(PrefsKeyPrefix.size()) ==
                          "LastSuccessfulVirtualLevelIndex");
    };
};

static_assert(Constants::Errors::InternalFramework.find(Constants::FrameworkName) != std::string_view::npos);

}  // namespace Lumfield::Ostrel::Common::Core
