#pragma once

#include "framework/presentation/splash_screen_lifetime.h"
#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/tasks/task.h"
#include "host/ui/canvas.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::SplashScreen {

class SplashScreenConfigModule;

// The splash scene's sequence, run once from the controller's first frame
// with the settings of SplashScreenConfigModule:
//   1. BeforeFadeIn; the logo's opacity is set to 0 and faded to 1 over
//      FadeInDuration (game time: it stalls at time scale 0);
//   2. AfterFadeIn; then the wait: until real time since start-up passes
//      the moment taken just before AfterFadeIn plus WaitDuration (the time
//      scale neither stretches nor stalls it);
//   3. BeforeFadeOut; the logo fades from its opacity then to 0 over
//      FadeOutDuration;
//   4. AfterFadeOut; then the scene load that SceneLoadBehaviour asks for.
// Each stage is announced with a SplashScreenLifetimeEvent before the
// stage's templates are created.
class SplashScreenController : public host::Component {
public:
    // Authored: "logo" (a CanvasGroup).
    static const host::TypeDescription& Describe();

    SplashScreenController() = default;
    explicit SplashScreenController(host::Ref<host::CanvasGroup> logo) : logo(std::move(logo)) {}

protected:
    void OnStart() override;

    // Emits the stage's event with this controller as sender, then creates
    // one copy of each of the stage's templates, in order, in the current
    // scene.
    void HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage);

private:
    static SplashScreenConfigModule& Config();
    host::Task<void> RunSplash();
    // A fade of the logo's opacity; without a logo the same time passes.
    host::TweenHandle FadeLogo(float to, float duration, host::Ease ease);
    float RealTime() const;
    void LoadNextScene();

    host::Ref<host::CanvasGroup> logo;
    // Real time since start-up after which the wait ends.
    float timeToMoveOn = 0.0f;
};

}  // namespace Lumfield::Ostrel::Common::SplashScreen
