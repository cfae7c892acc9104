#pragma once

#include <string_view>
#include <vector>

#include "framework/core/singleton_module.h"
#include "framework/presentation/splash_screen_lifetime.h"
#include "host/assets/codecs.h"
#include "host/assets/template.h"
#include "host/core/ref.h"
#include "host/tweens/ease.h"

namespace Lumfield::Ostrel::Common::SplashScreen {

// The splash's settings as code may give them (an asset authors the same
// names as fields).
struct SplashScreenSettings {
    float FadeInDuration = 0.5f;
    float WaitDuration = 2.0f;
    float FadeOutDuration = 0.5f;
    host::Ease FadeInEase = host::Ease::Linear;
    host::Ease FadeOutEase = host::Ease::Linear;
    std::vector<host::Ref<host::Template>> PrefabsToInstantiateBeforeFadeIn;
    std::vector<host::Ref<host::Template>> PrefabsToInstantiateAfterFadeIn;
    std::vector<host::Ref<host::Template>> PrefabsToInstantiateBeforeFadeOut;
    std::vector<host::Ref<host::Template>> PrefabsToInstantiateAfterFadeOut;
    SplashSceneLoadBehaviour SceneLoadBehaviour = SplashSceneLoadBehaviour::SceneWithBuildIndexOne;
    host::SceneReference SceneToLoad;
};

// Timing, easing, the templates to create at each stage and the scene to
// load afterwards, for SplashScreenController. Durations are in seconds:
// the fades in game time, the wait in real time.
class SplashScreenConfigModule : public ModuleManagement::SingletonModule<SplashScreenConfigModule> {
public:
    // Authored by the setting names ("FadeInDuration", ..., "SceneToLoad").
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "SplashScreenConfigModule";
    static constexpr std::string_view MenuName = "Lumfield/SplashScreenConfigModule";

    explicit SplashScreenConfigModule(SplashScreenSettings settings = {});

    float FadeInDuration() const { return fadeInDuration_; }
    float WaitDuration() const { return waitDuration_; }
    float FadeOutDuration() const { return fadeOutDuration_; }
    host::Ease FadeInEase() const { return fadeInEase_; }
    host::Ease FadeOutEase() const { return fadeOutEase_; }
    const std::vector<host::Ref<host::Template>>& PrefabsToInstantiateBeforeFadeIn() const { return beforeFadeIn_; }
    const std::vector<host::Ref<host::Template>>& PrefabsToInstantiateAfterFadeIn() const { return afterFadeIn_; }
    const std::vector<host::Ref<host::Template>>& PrefabsToInstantiateBeforeFadeOut() const { return beforeFadeOut_; }
    const std::vector<host::Ref<host::Template>>& PrefabsToInstantiateAfterFadeOut() const { return afterFadeOut_; }
    SplashSceneLoadBehaviour SceneLoadBehaviour() const { return sceneLoadBehaviour_; }
    const host::SceneReference& SceneToLoad() const { return sceneToLoad_; }

    // The templates of a stage, one list per stage. Any other value throws
    // the out-of-range OstrelCommonException for "lifetimeStage".
    const std::vector<host::Ref<host::Template>>& GetPrefabsToInstantiate(SplashScreenLifetimeStage lifetimeStage) const;

private:
    float fadeInDuration_;
    float waitDuration_;
    float fadeOutDuration_;
    host::Ease fadeInEase_;
    host::Ease fadeOutEase_;
    std::vector<host::Ref<host::Template>> beforeFadeIn_;
    std::vector<host::Ref<host::Template>> afterFadeIn_;
    std::vector<host::Ref<host::Template>> beforeFadeOut_;
    std::vector<host::Ref<host::Template>> afterFadeOut_;
    SplashSceneLoadBehaviour sceneLoadBehaviour_;
    host::SceneReference sceneToLoad_;
};

}  // namespace Lumfield::Ostrel::Common::SplashScreen
