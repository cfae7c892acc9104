/*
 * Holds the splash screen's settings and maps each lifetime stage to its list of templates. Values
 * arrive either through the constructor, from a settings struct, or through the fields that
 * Describe exposes by name; SplashScreenController reads them while the splash runs.
 */
#include "framework/presentation/splash_screen_config_module.h"

#include "framework/core/ostrel_exception.h"
#include "host/assets/describe.h"
#include "host/assets/host_enums.h"

namespace Lumfield::Ostrel::Common::SplashScreen {

// The settings are taken by value, so the lists and the scene reference can be moved out of the
// parameter without touching the caller's object, unless the caller moved it in.
SplashScreenConfigModule::SplashScreenConfigModule(SplashScreenSettings settings)
    : fadeInDuration_(settings.FadeInDuration),
      waitDuration_(settings.WaitDuration),
      fadeOutDuration_(settings.FadeOutDuration),
      fadeInEase_(settings.FadeInEase),
      fadeOutEase_(settings.FadeOutEase),
      beforeFadeIn_(std::move(settings.PrefabsToInstantiateBeforeFadeIn)),
      afterFadeIn_(std::move(settings.PrefabsToInstantiateAfterFadeIn)),
      beforeFadeOut_(std::move(settings.PrefabsToInstantiateBeforeFadeOut)),
      afterFadeOut_(std::move(settings.PrefabsToInstantiateAfterFadeOut)),
      sceneLoadBehaviour_(settings.SceneLoadBehaviour),
      sceneToLoad_(std::move(settings.SceneToLoad)) {}

// Returns a reference to the module's own list, not a copy, so it is valid only as long as the
// module is.
const std::vector<host::Ref<host::Template>>& SplashScreenConfigModule::GetPrefabsToInstantiate(
    SplashScreenLifetimeStage lifetimeStage) const {
    switch (lifetimeStage) {
        case SplashScreenLifetimeStage::BeforeFadeIn: return beforeFadeIn_;
        case SplashScreenLifetimeStage::AfterFadeIn: return afterFadeIn_;
        case SplashScreenLifetimeStage::BeforeFadeOut: return beforeFadeOut_;
        case SplashScreenLifetimeStage::AfterFadeOut: return afterFadeOut_;
    }
    // Reached only by a number outside the four stages, such as one cast from an integer; the
    // exception carries that number. A new stage needs its own case above, or it ends here.
    throw Core::OstrelCommonException::FromArgumentOutOfRange("lifetimeStage", static_cast<std::int32_t>(lifetimeStage));
}

const host::TypeDescription& SplashScreenConfigModule::Describe() {
    using Self = SplashScreenConfigModule;
    // Built on the first call and shared by later ones. The strings are the names used in authored
    // assets, so they must stay as they are even if a member is renamed.
    static const host::TypeDescription type =
        host::DescribeType<Self>("SplashScreenConfigModule")
            .Field("FadeInDuration", &Self::fadeInDuration_)
            .Field("WaitDuration", &Self::waitDuration_)
            .Field("FadeOutDuration", &Self::fadeOutDuration_)
            .Field("FadeInEase", &Self::fadeInEase_)
            .Field("FadeOutEase", &Self::fadeOutEase_)
            .Field("PrefabsToInstantiateBeforeFadeIn", &Self::beforeFadeIn_)
            .Field("PrefabsToInstantiateAfterFadeIn", &Self::afterFadeIn_)
            .Field("PrefabsToInstantiateBeforeFadeOut", &Self::beforeFadeOut_)
            .Field("PrefabsToInstantiateAfterFadeOut", &Self::afterFadeOut_)
            .Field("SceneLoadBehaviour", &Self::sceneLoadBehaviour_)
            .Field("SceneToLoad", &Self::sceneToLoad_)
            .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::SplashScreen

