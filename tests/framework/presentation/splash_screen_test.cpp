/*
 * Plays a splash screen on a simulated host, frame by frame, and checks the order, timing and logo
 * opacity of its four stages and which scene follows. The fixture writes a small game into a
 * temporary folder; Start adds the splash settings, boots, registers the listener and loads the
 * scene, so a test calls it before running frames. While frames run, Record turns each lifetime
 * event into an Announcement, and the tests compare that list with what they expect. The last test
 * uses no such files and builds its settings in code.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/event_bus.h"
#include "framework/core/ostrel_exception.h"
#include "framework/presentation/splash_screen_config_module.h"
#include "framework/presentation/splash_screen_controller.h"
#include "framework/utility/summary_text.h"
#include "host/ui/canvas.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common::SplashScreen;
using Events::SplashScreenLifetimeEvent;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;
using framework_testing::FrameworkTest;
using testing_support::TempDir;

constexpr float kFrame = 0.125f;  // exact in binary: times add up exactly

// What a listener saw when a stage was announced.
struct Announcement {
    std::string stage;
    // Real time, not game time, so the wait can be measured while the time scale is 0.
    float realTime;
    std::vector<std::string> templatesPresent;  // stage templates already created
    // Stays at -1 when the sender is no splash controller or has no canvas group, a value no
    // expected opacity can match.
    float logoAlpha;
};
// Record is static and has no fixture to write to, so it reaches the running test's list through
// this pointer. The constructor sets it and the destructor clears it.
std::vector<Announcement>* g_announcements = nullptr;

class SplashScreenTest : public FrameworkTest {
protected:
    // Writes all assets but Modules/Splash.json, which the registry below already lists and which
    // Start must therefore write before it boots.
    SplashScreenTest() {
        g_announcements = &announcements_;
        const auto write = [&](const std::string& path, const std::string& text) { TempDir::WriteFile(folder_ / path, text); };
        write("BuildList.json", R"({"kind": "BuildList", "scenes": [
            {"position": 0, "path": "Scenes/Splash"}, {"position": 1, "path": "Scenes/Game"},
            {"position": 2, "path": "Scenes/Custom"}]})");
        // The authored alpha of 0.6 differs from both ends of the fade, so a test can tell an
        // untouched logo from one set to 0 or 1.
        write("Scenes/Splash.json", R"({"kind": "Scene", "objects": [{"name": "Splash", "components": [
            {"kind": "Canvas"}, {"kind": "CanvasGroup", "id": "logo", "alpha": 0.6},
            {"kind": "SplashScreenController", "logo": "#logo"}]}]})");
        write("Scenes/Game.json", R"({"kind": "Scene", "objects": [{"name": "Game"}]})");
        write("Scenes/Custom.json", R"({"kind": "Scene", "objects": [{"name": "Custom"}]})");
        // Each template's root object carries the name of its stage. Record finds them by the
        // "Fade" in those names, which no scene object here contains.
        for (const char* stage : {"BeforeFadeIn", "AfterFadeIn", "BeforeFadeOut", "AfterFadeOut"})
            write(std::string("Templates/") + stage + ".json",
                  std::string(R"({"kind": "Template", "root": {"name": ")") + stage + R"("}})");
        write("Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": ["Modules/EventBus", "Modules/Splash"]})");
        write("Modules/EventBus.json", R"({"kind": "EventBusConfigModule", "LogEmit": false})");
    }
    ~SplashScreenTest() override { g_announcements = nullptr; }

    // Boots with the splash settings `fields` (JSON members) and loads the splash scene.
    void Start(const std::string& fields = "") {
        // `fields` is pasted straight after the last array, so a non-empty value must begin with a
        // comma, as in `, "WaitDuration": 0`.
        TempDir::WriteFile(folder_ / "Modules/Splash.json", R"({"kind": "SplashScreenConfigModule",
            "PrefabsToInstantiateBeforeFadeIn": ["Templates/BeforeFadeIn"],
            "PrefabsToInstantiateAfterFadeIn": ["Templates/AfterFadeIn"],
            "PrefabsToInstantiateBeforeFadeOut": ["Templates/BeforeFadeOut"],
            "PrefabsToInstantiateAfterFadeOut": ["Templates/AfterFadeOut"])" +
                                                              fields + "}");
        Host().Assets().Mount(folder_.Path());
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        // The listener has to be in place before the splash scene loads, or the BeforeFadeIn
        // announcement would be missed.
        EventBus<SplashScreenLifetimeEvent>::AddListener(MakeListener<&Record>());
        (void)Host().Scenes().LoadSceneAsync(0);
        // The load is asynchronous; this frame lets it finish, so that the logo can be found on
        // the next line.
        Host().RunFrame(kFrame);
        logo_ = Host().FindComponent<host::CanvasGroup>();
    }
    void Frames(int count) { Host().RunFrames(count, kFrame); }
    // Runs frames until `stages` announcements have been made (at most 20 s).
    void RunUntil(std::size_t stages) {
        // 160 frames of 0.125 s make the 20 s. The cap lets a screen that never reaches the stage
        // end in a failed expectation instead of a hang.
        for (int i = 0; i < 160 && announcements_.size() < stages; ++i) Host().RunFrame(kFrame);
    }
    std::vector<std::string> Stages() const {
        std::vector<std::string> out;
        for (const Announcement& a : announcements_) out.push_back(a.stage);
        return out;
    }
    bool SceneLoaded(const char* path) { return Host().Scenes().FindScene(path) != nullptr; }

    static void Record(host::Object* sender, SplashScreenLifetimeEvent e) {
        // Casting to a reference throws std::bad_cast if the sender is not a component, so a wrong
        // sender cannot pass unnoticed.
        host::Host& host = dynamic_cast<host::Component&>(*sender).GetHost();  // the controller's
        Announcement a{Lumfield::Ostrel::Common::Utility::SummaryText(e.LifetimeStage()), host.Time().RealTimeSinceStartup(), {}, -1.0f};
        // Looks at the root objects of all loaded scenes, so the result does not depend on which
        // scene a template was created in.
        host.Scenes().ForEachScene([&](const host::Scene& scene) {
            for (std::size_t i = 0; i < scene.RootCount(); ++i)
                if (scene.RootAt(i).Name().find("Fade") != std::string::npos) a.templatesPresent.push_back(scene.RootAt(i).Name());
        });
        if (auto* controller = dynamic_cast<SplashScreenController*>(sender))
            if (auto* group = controller->GetComponent<host::CanvasGroup>()) a.logoAlpha = group->Alpha();
        g_announcements->push_back(a);
    }

    TempDir folder_;
    std::vector<Announcement> announcements_;
    // Filled by Start once the splash scene is loaded; tests read and change the logo through it.
    host::Ref<host::CanvasGroup> logo_;
};

using Names = std::vector<std::string>;

TEST_F(SplashScreenTest, AnnouncesEachStageBeforeItsTemplatesAndLoadsTheNextScene) {
    Start();
    RunUntil(4);
    // An ASSERT, since the lines below index four announcements and must not run on a shorter
    // list.
    ASSERT_EQ(Stages(), (Names{"BeforeFadeIn", "AfterFadeIn", "BeforeFadeOut", "AfterFadeOut"}));
    // The event comes before the stage's own templates are created, so each announcement sees just
    // those of the earlier stages: none, then one, two and three.
    EXPECT_EQ(announcements_[0].templatesPresent, Names{});
    EXPECT_EQ(announcements_[1].templatesPresent, (Names{"BeforeFadeIn"}));
    EXPECT_EQ(announcements_[2].templatesPresent, (Names{"BeforeFadeIn", "AfterFadeIn"}));
    EXPECT_EQ(announcements_[3].templatesPresent, (Names{"BeforeFadeIn", "AfterFadeIn", "BeforeFadeOut"}));

    // The first stage is announced before the logo is set to 0 (it is
    // authored at 0.6); it is fully shown after the fade-in and gone after
    // the fade-out.
    EXPECT_FLOAT_EQ(announcements_[0].logoAlpha, 0.6f);
    EXPECT_EQ(announcements_[1].logoAlpha, 1.0f);
    EXPECT_EQ(announcements_[2].logoAlpha, 1.0f);
    EXPECT_EQ(announcements_[3].logoAlpha, 0.0f);
    // The default timings: 0.5 s in, 2 s of real time, 0.5 s out, each up to
    // the frame that sees it end.
    const float fadeIn = announcements_[1].realTime - announcements_[0].realTime;
    // Times move in steps of 0.125 s, so being above 2.0 and at most 2.125 leaves one possible
    // value: 17 frames. The wait ends on the first frame past its duration, not on the one that
    // reaches it.
    const float wait = announcements_[2].realTime - announcements_[1].realTime;
    const float fadeOut = announcements_[3].realTime - announcements_[2].realTime;
    EXPECT_GE(fadeIn, 0.5f);
    EXPECT_LE(fadeIn, 0.5f + 2 * kFrame);
    EXPECT_GT(wait, 2.0f);
    EXPECT_LE(wait, 2.0f + kFrame);
    EXPECT_GE(fadeOut, 0.5f);
    EXPECT_LE(fadeOut, 0.5f + 2 * kFrame);

    // The next scene is not yet in place when the last stage is announced; one more frame
    // completes the change.
    Frames(1);
    EXPECT_TRUE(SceneLoaded("Scenes/Game"));
    EXPECT_FALSE(SceneLoaded("Scenes/Splash"));
    EXPECT_TRUE(Log().Contains(host::LogLevel::Info,
                               "SplashScreenController: SceneLoadBehaviour is SceneWithBuildIndexOne. Will load scene at "
                               "Scenes/Game."));
}

// Switches the time scale between 0 and 1 around each stage to show which clock drives it: the
// fades follow game time, the wait real time.
TEST_F(SplashScreenTest, FadesStallAtTimeScaleZeroButTheWaitDoesNot) {
    Start();
    Host().Time().SetTimeScale(0.0f);
    Frames(40);  // 5 s of real time
    EXPECT_EQ(Stages(), Names{"BeforeFadeIn"});
    EXPECT_EQ(logo_->Alpha(), 0.0f);  // set to 0 from its authored 0.6, then stalled

    Host().Time().SetTimeScale(1.0f);
    RunUntil(2);
    EXPECT_EQ(logo_->Alpha(), 1.0f);
    // Set right after AfterFadeIn, so the whole wait passes with game time standing still.
    Host().Time().SetTimeScale(0.0f);
    RunUntil(3);  // the wait runs on real time
    ASSERT_EQ(Stages(), (Names{"BeforeFadeIn", "AfterFadeIn", "BeforeFadeOut"}));
    const float wait = announcements_[2].realTime - announcements_[1].realTime;
    EXPECT_GT(wait, 2.0f);
    EXPECT_LE(wait, 2.0f + kFrame);

    // The fade-out, in game time, stalls.
    Frames(40);
    // 40 frames are 5 s, ten times the default fade-out, yet no fourth stage is announced and the
    // logo keeps its full opacity.
    EXPECT_EQ(Stages().size(), 3u);
    EXPECT_EQ(logo_->Alpha(), 1.0f);
    Host().Time().SetTimeScale(1.0f);
    RunUntil(4);
    Frames(1);
    EXPECT_TRUE(SceneLoaded("Scenes/Game"));
}

TEST_F(SplashScreenTest, AZeroWaitEndsOnTheNextFrameAndTheFadeOutStartsWhereTheLogoIs) {
    Start(R"(, "WaitDuration": 0, "FadeOutDuration": 1)");
    RunUntil(2);
    logo_->SetAlpha(0.5f);  // someone dims the logo during the wait
    Frames(1);
    ASSERT_EQ(Stages().size(), 3u);
    // Exact equality is sound here because both times are sums of 0.125 s steps.
    EXPECT_EQ(announcements_[2].realTime - announcements_[1].realTime, kFrame);
    Frames(4);  // half of the fade-out, from 0.5
    // Four frames are 0.5 s of the 1 s fade, so 0.5 * (1 - 0.5) = 0.25. A fade starting from 1
    // would give 0.5 instead.
    EXPECT_FLOAT_EQ(logo_->Alpha(), 0.25f);
}

TEST_F(SplashScreenTest, LoadsTheCustomScene) {
    // Scenes/Custom has build position 2, so it cannot be mistaken for the scene at index 1 that
    // the default behaviour loads. The shorter wait just saves frames.
    Start(R"(, "SceneLoadBehaviour": "CustomScene", "SceneToLoad": "Scenes/Custom", "WaitDuration": 0.5)");
    RunUntil(4);
    Frames(1);
    EXPECT_TRUE(SceneLoaded("Scenes/Custom"));
    EXPECT_TRUE(Log().Contains(host::LogLevel::Info,
                               "SplashScreenController: SceneLoadBehaviour is CustomScene. Will load scene at "
                               "Scenes/Custom."));
}

TEST_F(SplashScreenTest, DisabledLeavesTheSplashSceneInPlace) {
    Start(R"(, "SceneLoadBehaviour": "Disabled", "WaitDuration": 0.5)");
    RunUntil(4);
    // One frame is enough for a scene change in the other tests; four leave room for an unwanted
    // load to show itself.
    Frames(4);
    EXPECT_TRUE(SceneLoaded("Scenes/Splash"));
    EXPECT_FALSE(SceneLoaded("Scenes/Game"));
    EXPECT_TRUE(Log().Contains(
        host::LogLevel::Info,
        "SplashScreenController: SceneLoadBehaviour is Disabled. Will not perform any scene load operations."));
}

// Uses the base fixture, with settings made in code, because the enum values 7 and 9 are forced in
// by casts.
TEST_F(FrameworkTest, SplashSettingsOutsideTheirValuesAreRefused) {
    SplashScreenSettings settings;
    settings.SceneLoadBehaviour = static_cast<SplashSceneLoadBehaviour>(7);
    settings.WaitDuration = 0.0f;
    auto& config = AddAsset<SplashScreenConfigModule>("Modules/Splash", settings);
    EXPECT_EQ(framework_testing::MessageOf<OstrelCommonException>(
                  [&] { (void)config.GetPrefabsToInstantiate(static_cast<SplashScreenLifetimeStage>(9)); }),
              "lifetimeStage is out of range with a value of 9");
    // A valid stage with no templates configured gives an empty list, not an error.
    EXPECT_TRUE(config.GetPrefabsToInstantiate(SplashScreenLifetimeStage::AfterFadeOut).empty());

    // A behaviour outside the three fails after the last stage, loading nothing.
    auto& events = AddAsset<Lumfield::Ostrel::Common::EventBus::EventBusConfigModule>("Modules/EventBus");
    Boot({&events, &config});
    host::SceneObject& splash = Host().CreateObject("Splash");
    splash.AddComponent<SplashScreenController>(&splash.AddComponent<host::CanvasGroup>());
    // 12 frames are 1.5 s, enough for both 0.5 s fades and the zero wait, so the controller gets
    // to the point where it reads the behaviour.
    Host().RunFrames(12, kFrame);
    const auto errors = Errors();
    // Exactly one error: the failure is reported once and not again on later frames. The ASSERT
    // also guards errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SceneLoadBehaviour is out of range with a value of 7"), std::string::npos) << errors[0];
    EXPECT_FALSE(Host().Scenes().HasPendingOperations());
}

}  // namespace
