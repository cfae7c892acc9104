#pragma once

#include <cstdint>

#include "framework/utility/object_summary.h"
#include "host/assets/enum_table.h"

namespace Lumfield::Ostrel::Common::SplashScreen {

// The four moments of the splash, in the order they happen.
enum class SplashScreenLifetimeStage : std::int32_t {
    BeforeFadeIn = 0,
    AfterFadeIn = 1,
    BeforeFadeOut = 2,
    AfterFadeOut = 3,
};

// What the splash loads once the logo has faded out.
enum class SplashSceneLoadBehaviour : std::int32_t {
    Disabled = 0,                // no scene
    SceneWithBuildIndexOne = 1,  // the scene at position 1 of the build list
    CustomScene = 2,             // the configured SceneToLoad
};

HOST_ENUM_NAMES(SplashScreenLifetimeStage, BeforeFadeIn, AfterFadeIn, BeforeFadeOut, AfterFadeOut)
HOST_ENUM_NAMES(SplashSceneLoadBehaviour, Disabled, SceneWithBuildIndexOne, CustomScene)

}  // namespace Lumfield::Ostrel::Common::SplashScreen

namespace Lumfield::Ostrel::Common::SplashScreen::Events {

// Announces a stage of the splash, before that stage's templates are created.
class SplashScreenLifetimeEvent {
public:
    explicit SplashScreenLifetimeEvent(SplashScreenLifetimeStage lifetimeStage) : lifetimeStage_(lifetimeStage) {}

    SplashScreenLifetimeStage LifetimeStage() const { return lifetimeStage_; }

    void ListMembers(Utility::MemberListing& listing) const { listing.Property("LifetimeStage", lifetimeStage_); }

private:
    SplashScreenLifetimeStage lifetimeStage_;
};

}  // namespace Lumfield::Ostrel::Common::SplashScreen::Events
