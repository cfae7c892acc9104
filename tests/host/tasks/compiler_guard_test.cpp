// g++ 12 destroys temporaries made inside a co_await expression twice. The
// host's waits are written to survive that; these are the forms game code
// writes, checked under AddressSanitizer and by reference counts.

#include <gmock/gmock.h>

#include "task_fixture.h"

namespace {

using tasks_test::HostFixture;

class CompilerGuardTest : public HostFixture {};

host::Task<> TakesByValue(std::shared_ptr<int> shared, std::string text, host::Ref<host::SceneObject> object) {
    co_await host::NextFrame();
    if (object && !text.empty()) ++*shared;
}

host::Task<> EveryForm(std::shared_ptr<int> shared, host::CancellationSource source, host::Host* host,
                       host::Ref<host::SceneObject> object) {
    // Lambdas that own captures are named before the co_await.
    auto ready = [shared] { return *shared >= 0; };
    co_await host::WaitUntil(ready, source.Token());
    co_await host::WaitUntil([] { return true; });  // owns nothing: fine as a temporary
    co_await host::NextFrame(source.Token());
    co_await host::WaitForSeconds(0.1f, source.Token());
    auto get = [shared] { return 0.0f; };
    auto set = [shared](float) {};
    co_await host->Tweens().TweenFloat(get, set, 1.0f, 0.1f);
    co_await host::WaitFor(host->Tweens().TweenFloat(get, set, 1.0f, 0.1f), source.Token());
    auto count = [shared] { ++*shared; };
    co_await host->Tweens().CreateSequence().AppendCallback(count);
    co_await host->Scenes().LoadSceneAsync("Scenes/A", host::LoadSceneMode::Additive);
    // Class temporaries (not aggregates) are safe, also as arguments.
    co_await TakesByValue(std::shared_ptr<int>(shared),
                          std::string("a text long enough to live on the heap, not inline"),
                          host::Ref<host::SceneObject>(object));
    co_await TakesByValue(shared, "short", object);
}

TEST_F(CompilerGuardTest, TemporariesInCoAwaitExpressionsAreSafe) {
    host_.Scenes().SetBuildList({{0, "Scenes/A"}});
    host_.Scenes().RegisterContent("Scenes/A", [](host::Host&, host::Scene&) {});
    auto shared = std::make_shared<int>(0);
    host::Ref<host::SceneObject> object(host_.CreateObject("kept"));
    {
        host::Task<> task = EveryForm(shared, host::CancellationSource(), &host_, object);
        for (int i = 0; i < 40 && !task.IsDone(); ++i) Frames(1);
        ASSERT_TRUE(task.IsCompleted());
    }
    Frames(1);  // ended tweens are freed in the next advance
    EXPECT_EQ(*shared, 3);
    EXPECT_EQ(shared.use_count(), 1);  // every copy released exactly once
}

}  // namespace
