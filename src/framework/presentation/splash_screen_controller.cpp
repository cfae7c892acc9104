/*
 * Plays the splash as one coroutine: fade the logo in, wait, fade it out, then request the next
 * scene. Around the fades it passes through four stages, each emitting an event and creating that
 * stage's templates before the coroutine goes on. Timing, templates and the scene choice are read
 * from the config singleton as each step needs them; the controller itself keeps just the logo and
 * the end time of the wait.
 */
#include "framework/presentation/splash_screen_controller.h"

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/core/ostrel_exception.h"
#include "framework/presentation/splash_screen_config_module.h"
#include "framework/utility/summary_text.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::SplashScreen {

namespace {
constexpr std::string_view kTypeName = "SplashScreenController";
}  // namespace

const host::TypeDescription& SplashScreenController::Describe() {
    static const host::TypeDescription type = host::DescribeType<SplashScreenController>("SplashScreenController")
                                                  .Field("logo", &SplashScreenController::logo)
                                                  .Build();
    return type;
}

// Looked up on each use instead of being stored, so the controller holds no pointer to the module.
SplashScreenConfigModule& SplashScreenController::Config() { return SplashScreenConfigModule::Instance(); }

void SplashScreenController::OnStart() { host::StartRoutine(*this, RunSplash()); }

void SplashScreenController::HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage) {
    EventBus::EventBus<Events::SplashScreenLifetimeEvent>::Emit(this, Events::SplashScreenLifetimeEvent(lifetimeStage));
    // The event above has already been emitted, so its listeners run before the first template is
    // created.
    for (const host::Ref<host::Template>& prefab : Config().GetPrefabsToInstantiate(lifetimeStage)) {
        // An empty entry costs a warning and nothing more; the entries after it are still created.
        if (!prefab) {
            GetHost().Log().Warning(fmt::format("{}: an entry of the {} templates is empty; skipped", kTypeName,
                                                   Utility::SummaryText(lifetimeStage)));
            continue;
        }
        prefab->Instantiate();
    }
}

float SplashScreenController::RealTime() const { return GetHost().Time().RealTimeSinceStartup(); }

host::TweenHandle SplashScreenController::FadeLogo(float to, float duration, host::Ease ease) {
    // The callbacks outlive this call, so they capture their own copy of the reference. They test
    // it each time because the logo may be destroyed in the middle of a fade.
    const host::Ref<host::CanvasGroup> group = logo;
    // The tween starts from the value read here, so a fade-out begins at the logo's current
    // opacity. Without a logo it runs on 0 and still takes its full duration.
    auto getter = [group] { return group ? group->Alpha() : 0.0f; };
    auto setter = [group](float alpha) {
        if (group) group->SetAlpha(alpha);
    };
    // Tied to the controller, not the logo: a logo that goes away must not
    // leave the splash waiting for ever.
    return GetHost().Tweens().TweenFloat(getter, setter, to, duration).SetEase(ease).SetTarget(*this);
}

host::Task<void> SplashScreenController::RunSplash() {
    if (!logo)
        GetHost().Log().Warning(fmt::format("{}: no logo is assigned; the splash runs without one", kTypeName));

    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeIn);
    // Set before the tween is made, so the fade starts from 0 whatever opacity was authored. It
    // comes after the stage, whose listeners still see the earlier opacity.
    if (logo) logo->SetAlpha(0.0f);
    host::TweenHandle fadeIn = FadeLogo(1.0f, Config().FadeInDuration(), Config().FadeInEase());
    co_await fadeIn;

    // Taken before the stage is handled: the time spent there counts against the wait.
    timeToMoveOn = RealTime() + Config().WaitDuration();
    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeIn);
    // If the fade ends at real time 10.0 with a WaitDuration of 2.0, the wait ends once the clock
    // passes 12.0. Stage handling that takes 0.5 seconds leaves about 1.5 to wait; handling that
    // takes 3 leaves none.
    co_await host::WaitUntil([this] { return RealTime() > timeToMoveOn; });

    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeOut);
    host::TweenHandle fadeOut = FadeLogo(0.0f, Config().FadeOutDuration(), Config().FadeOutEase());
    co_await fadeOut;

    // Handled in full before the load is requested, so listeners and templates of this stage still
    // run in the splash scene.
    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeOut);
    LoadNextScene();
}

void SplashScreenController::LoadNextScene() {
    host::Host& host = GetHost();
    const SplashSceneLoadBehaviour behaviour = Config().SceneLoadBehaviour();
    std::string path;
    // Disabled returns at once, the two scene cases fill path, and a value outside the enum, such
    // as 3, throws with that number in the exception.
    switch (behaviour) {
        case SplashSceneLoadBehaviour::Disabled:
            host.Log().Info(fmt::format("{0}: {1} is {2}. Will not perform any scene load operations.", kTypeName,
                                           "SceneLoadBehaviour", "Disabled"));
            return;
        case SplashSceneLoadBehaviour::CustomScene: path = Config().SceneToLoad().ScenePath(); break;
        case SplashSceneLoadBehaviour::SceneWithBuildIndexOne: path = host.Scenes().PathAtBuildPosition(1); break;
        default:
            throw Core::OstrelCommonException::FromArgumentOutOfRange("SceneLoadBehaviour",
                                                                      static_cast<std::int32_t>(behaviour));
    }
    // Either source can leave the path empty; the message tells the two apart, since no other
    // behaviour gets this far.
    if (path.empty()) {
        host.Log().Error(fmt::format("{}: {} is {}, but {}; no scene is loaded.", kTypeName, "SceneLoadBehaviour",
                                        Utility::SummaryText(behaviour),
                                        behaviour == SplashSceneLoadBehaviour::CustomScene
                                            ? "SceneToLoad is not set"
                                            : "the build list has no scene at position 1"));
        return;
    }
    host.Log().Info(fmt::format("{0}: {1} is {2}. Will load scene at {3}.", kTypeName, "SceneLoadBehaviour",
                                   Utility::SummaryText(behaviour), path));
    // The load is requested and not awaited, so the splash coroutine ends right after this call.
    host.Scenes().LoadSceneAsync(path);
}

}  // namespace Lumfield::Ostrel::Common::SplashScreen

