// The singleton slot's policies, one row per combination the program's
// singletons use: the same situations met through a headless host, and what
// each policy makes of them.
#include "host/singleton_slot.h"

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

constexpr float kFrame = 0.02f;

// Empty on purpose: it never registers itself, so a slot changes only when a test calls Register
// or Instance.
struct Probe final : host::Component {};

// Keeps the watched policy's answer while the host tears its scenes down.
struct ShutdownWatcher final : host::Component {
    // A plain function pointer, so one watcher type can hold the Ask of any policy's Observe.
    std::string (*ask)() = nullptr;
    // Points at a string outside the host, which must outlive it because the write comes during
    // teardown.
    std::string* seen = nullptr;
    // Neither pointer is checked, so both must be set before the watcher's object can be
    // destroyed.
    void OnDestroy() override { *seen = ask(); }
};

// A type of its own, so that Ask and Register turn only the policy's own failure into text; any
// other exception still fails the test.
class ProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
void RaiseProbeError(const std::string& text) { throw ProbeError(text); }
// The policies are constexpr and hold the address of this function, which is a constant, while the
// string itself is built on the first call.
const std::string& NoProbeText() {
    static const std::string text = "no probe is registered";
    return text;
}
const std::string& SecondProbeText() {
    static const std::string text = "a probe was already registered";
    return text;
}
// The newcomer comes first and the registered one second; swapping them would reverse the names in
// the expected "Second is a second probe (the first is First)".
std::string SecondProbeWarning(const host::Component& second, const host::Component& first) {
    return second.ObjectName() + " is a second probe (the first is " + first.ObjectName() + ")";
}

// Configuration modules.
constexpr host::SingletonPolicy kRegisteredOnly{
    .missing = host::SingletonMissing::Fails,
    .missingText = &NoProbeText,
    .duplicate = host::SingletonDuplicate::Refused,
    .refusedText = &SecondProbeText,
    .raise = &RaiseProbeError,
};
// The menu manager and the menus.
constexpr host::SingletonPolicy kAnyLoadedObject{
    .search = host::SingletonSearch::AllObjects,
    .duplicate = host::SingletonDuplicate::Destroyed,
};
// The animated menu manager.
constexpr host::SingletonPolicy kActiveObject{
    .search = host::SingletonSearch::ActiveObjects,
    .duplicate = host::SingletonDuplicate::DestroyedWithWarning,
    .duplicateWarning = &SecondProbeWarning,
    .leavingInstanceGivesWay = true,
};
// The global routine surrogate.
constexpr host::SingletonPolicy kMadeToLast{
    .search = host::SingletonSearch::PersistentScene,
    .missing = host::SingletonMissing::Made,
    .createdObjectName = "[Probe]",
    .noneWhileShuttingDown = true,
};
// The scene routine surrogate.
constexpr host::SingletonPolicy kMadePerScene{
    .search = host::SingletonSearch::SceneForNewObjects,
    .missing = host::SingletonMissing::Made,
    .createdObjectName = "[Probe]",
    .noneWhileShuttingDown = true,
};

// What one policy made of each situation.
struct Outcomes {
    std::string withoutHost;     // Instance() before any host exists
    std::string onlyInactive;    // one probe, on an inactive object
    std::string second;          // a second probe registers
    std::string again;           // the registered probe registers again
    std::string firstLeaving;    // a second registers as the first's object is being destroyed
    std::string sceneChange;     // the next scene's answer, after one in the first
    std::string shuttingDown;    // asked while the host is destroyed, after one earlier
    // Compares all seven strings, so one differing situation fails the whole policy row.
    bool operator==(const Outcomes&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints both sides of a failed comparison
// with it, in the order the fields are declared.
void PrintTo(const Outcomes& o, std::ostream* os) {
    *os << "{" << o.withoutHost << " | " << o.onlyInactive << " | " << o.second << " | " << o.again << " | "
        << o.firstLeaving << " | " << o.sceneChange << " | " << o.shuttingDown << "}";
}

// A host with two scenes, the first loaded.
struct Run {
    // Declared before the log because the capture's initializer already uses the host.
    std::unique_ptr<host::Host> host = std::make_unique<host::Host>(testing_support::QuietOptions());
    std::shared_ptr<host::LogCapture> log = host->Log().StartCapture();
    // Both scenes need their build list entry and content before the load; the empty content
    // leaves each scene with only the objects a test adds.
    Run() {
        host->Scenes().SetBuildList({{0, "Scenes/A"}, {1, "Scenes/B"}});
        host->Scenes().RegisterContent("Scenes/A", [](host::Host&, host::Scene&) {});
        host->Scenes().RegisterContent("Scenes/B", [](host::Host&, host::Scene&) {});
        Load("Scenes/A");
    }
    // The load is asynchronous: it is requested here, and the one frame run next must complete it,
    // which the expectation confirms.
    void Load(const char* path) {
        auto operation = host->Scenes().LoadSceneAsync(path);
        host->RunFrame(kFrame);
        EXPECT_TRUE(operation->IsDone() && operation->Succeeded());
    }
    // The new probe is unregistered; callers decide whether and when it meets the slot.
    Probe& Add(const char* name) { return host->CreateObject(name).AddComponent<Probe>(); }
    // The second's fate once the frame has ended, and the warnings.
    std::string Settle(const host::Ref<Probe>& second) {
        // Destruction takes effect by the end of a frame, so the fate of the second can be read
        // only after one has run. The Ref then tests false if its object is gone, where a plain
        // reference would dangle.
        host->RunFrame(kFrame);
        std::string text = second ? "second lives" : "second destroyed";
        for (const std::string& warning : log->Texts(host::LogLevel::Warning)) text += "; warns: " + warning;
        return text;
    }
};

// The policy is a reference template argument, so it must be an object with static storage, as the
// constants above are. Each policy thereby gets its own slot type and its own set of functions.
template <const host::SingletonPolicy& P>
struct Observe {
    using Slot = host::SingletonSlot<Probe, P>;

    static std::string Describe(const Probe* probe) { return probe ? probe->ObjectName() : "none"; }
    // Turns every answer into text, a name, "none" or "fails: ...", so that policies that throw
    // and policies that return null fit the same table.
    static std::string Ask() {
        try {
            return Describe(Slot::Instance());
        } catch (const ProbeError& e) {
            return std::string("fails: ") + e.what();
        }
    }
    // Keeps a false return apart from a thrown refusal: "not registered" against "refused: ...".
    static std::string Register(Probe& probe) {
        try {
            return Slot::Register(probe) ? "registered" : "not registered";
        } catch (const ProbeError& e) {
            return std::string("refused: ") + e.what();
        }
    }

    // Plays each situation in a block with a Run of its own, so its host is gone before the next
    // begins. The question without a host has to come first, outside any Run.
    static Outcomes Situations() {
        Outcomes out;
        out.withoutHost = Ask();
        {
            // The probe is never registered, so the answer shows the search alone: AllObjects
            // finds "Hidden", ActiveObjects gives "none", and the persistent scene search misses
            // it and makes "[Probe]".
            Run run;
            host::SceneObject& hidden = run.host->CreateObject("Hidden");
            hidden.SetActive(false);
            hidden.AddComponent<Probe>();
            out.onlyInactive = Ask();
        }
        {
            Run run;
            Probe& first = run.Add("First");
            Probe& second = run.Add("Second");
            // The text grows in separate statements because operands of + have no fixed evaluation
            // order, and here the first registration must precede the second, the frame and the
            // final question.
            out.second = Register(first) + ", then ";
            out.second += Register(second) + "; ";
            out.second += run.Settle(host::Ref<Probe>(second)) + "; instance ";
            out.second += Ask();
        }
        {
            Run run;
            Probe& first = run.Add("First");
            // The refusing policy turns away even the instance it already holds, while the others
            // answer "registered" twice.
            out.again = Register(first) + ", then ";
            out.again += Register(first) + "; instance ";
            out.again += Ask();
        }
        {
            Run run;
            Probe& first = run.Add("First");
            Probe& second = run.Add("Second");
            out.firstLeaving = Register(first) + ", then ";
            // The destruction is only requested here, so the first still holds the slot when the
            // second registers. Only leavingInstanceGivesWay lets the second take over; where it
            // is destroyed instead, both are gone after the frame and the answer is "none".
            run.host->Destroy(first.GetSceneObject());
            out.firstLeaving += Register(second) + "; ";
            out.firstLeaving += run.Settle(host::Ref<Probe>(second)) + "; instance ";
            out.firstLeaving += Ask();
        }
        {
            Run run;
            // Left unregistered, so only a policy that searches the loaded scene answers "InA";
            // the persistent scene search makes "[Probe]" instead.
            run.Add("InA");
            out.sceneChange = Ask() + ", then ";
            run.Load("Scenes/B");
            out.sceneChange += Ask();
            // Registered() reads the slot without searching or making, so finding the scene cannot
            // alter the result. With an empty slot no scene is added, as in "InA, then none".
            const Probe* now = Slot::Registered();
            const host::Scene* scene = now ? &now->GetSceneObject().GetScene() : nullptr;
            if (scene) out.sceneChange += " in " + (scene->IsPersistent() ? "the persistent scene" : scene->Path());
        }
        {
            // Lives outside the inner block so the watcher can write to it while the host goes
            // down. If OnDestroy never ran, "not asked" would stay and match no expected row.
            std::string seen = "not asked";
            {
                Run run;
                // Asking once beforehand lets the making policies fill their slot, so their later
                // "none" comes from the shutdown and not from a probe that never existed.
                out.shuttingDown = Ask() + ", then ";
                auto& watcher = run.host->CreateObject("Watcher").AddComponent<ShutdownWatcher>();
                watcher.ask = &Ask;
                watcher.seen = &seen;
            }
            // Read only after the inner block has closed, since the host's destruction is what
            // fills it in.
            out.shuttingDown += seen;
        }
        return out;
    }
};

struct PolicyCase {
    const char* user;
    // A pointer to Situations hides the policy argument, letting differently instantiated Observe
    // types share one table.
    Outcomes (*observe)();
    Outcomes expected;
};
// Names a failing row by its user alone instead of dumping the whole expected value.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.user; }

class SingletonSlotTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(SingletonSlotTest, MeetsEachSituationAsItsPolicySays) {
    // The situations are played here, inside the test body; the table stores only the function, so
    // no host is made while tests are being registered.
    EXPECT_EQ(GetParam().observe(), GetParam().expected);
}

// Compare rows by firstLeaving to see the policies part: "Second" is found in the scene for new
// objects, but the global surrogate looks only in the persistent scene and makes a "[Probe]"
// beside it.
INSTANTIATE_TEST_SUITE_P(
    Policies, SingletonSlotTest,
    ::testing::Values(
        PolicyCase{"registered only, failing (modules)",
                   &Observe<kRegisteredOnly>::Situations,
                   {
                       .withoutHost = "fails: no probe is registered",
                       .onlyInactive = "fails: no probe is registered",
                       .second = "registered, then refused: a probe was already registered; second lives; "
                                 "instance First",
                       .again = "registered, then refused: a probe was already registered; instance First",
                       .firstLeaving = "registered, then refused: a probe was already registered; second lives; "
                                       "instance fails: no probe is registered",
                       .sceneChange = "fails: no probe is registered, then fails: no probe is registered",
                       .shuttingDown = "fails: no probe is registered, then fails: no probe is registered",
                   }},
        PolicyCase{"any loaded object, a second destroys itself (menus)",
                   &Observe<kAnyLoadedObject>::Situations,
                   {
                       .withoutHost = "none",
                       .onlyInactive = "Hidden",
                       .second = "registered, then not registered; second destroyed; instance First",
                       .again = "registered, then registered; instance First",
                       .firstLeaving = "registered, then not registered; second destroyed; instance none",
                       .sceneChange = "InA, then none",
                       .shuttingDown = "none, then none",
                   }},
        PolicyCase{"active objects, a second warns and destroys itself unless the first is leaving (animated menus)",
                   &Observe<kActiveObject>::Situations,
                   {
                       .withoutHost = "none",
                       .onlyInactive = "none",
                       .second = "registered, then not registered; second destroyed; "
                                 "warns: Second is a second probe (the first is First); instance First",
                       .again = "registered, then registered; instance First",
                       .firstLeaving = "registered, then registered; second lives; instance Second",
                       .sceneChange = "InA, then none",
                       .shuttingDown = "none, then none",
                   }},
        PolicyCase{"made in the persistent scene, none while shutting down (global surrogate)",
                   &Observe<kMadeToLast>::Situations,
                   {
                       .withoutHost = "none",
                       .onlyInactive = "[Probe]",
                       .second = "registered, then not registered; second lives; instance First",
                       .again = "registered, then registered; instance First",
                       .firstLeaving = "registered, then not registered; second lives; instance [Probe]",
                       .sceneChange = "[Probe], then [Probe] in the persistent scene",
                       .shuttingDown = "[Probe], then none",
                   }},
        PolicyCase{"made in the scene for new objects, none while shutting down (scene surrogate)",
                   &Observe<kMadePerScene>::Situations,
                   {
                       .withoutHost = "none",
                       .onlyInactive = "Hidden",
                       .second = "registered, then not registered; second lives; instance First",
                       .again = "registered, then registered; instance First",
                       .firstLeaving = "registered, then not registered; second lives; instance Second",
                       .sceneChange = "InA, then [Probe] in Scenes/B",
                       .shuttingDown = "[Probe], then none",
                   }}));

// Registered() reads the slot alone; Release() empties it for its instance only.
TEST(SingletonSlotReleaseTest, RegisteredNeitherSearchesNorMakesAndReleaseFreesOnlyItsOwnSlot) {
    using Made = host::SingletonSlot<Probe, kMadePerScene>;
    using Menus = host::SingletonSlot<Probe, kAnyLoadedObject>;
    host::Host host(testing_support::QuietOptions());
    Probe& first = host.CreateObject("First").AddComponent<Probe>();
    Probe& other = host.CreateObject("Other").AddComponent<Probe>();
    EXPECT_EQ(Made::Registered(), nullptr);
    // Instance() under this policy could have searched or made a probe; the zero count shows that
    // Registered() did not even set up a slot.
    EXPECT_EQ(host.PerRun().Count(), 0u) << "reading the slot makes nothing";
    ASSERT_TRUE(Menus::Register(first));
    EXPECT_EQ(Menus::Registered(), &first);
    EXPECT_EQ(Made::Registered(), nullptr) << "each policy has its own slot";

    // Release compares the given instance with the held one, so a probe that never got the slot
    // can call it without evicting the holder.
    Menus::Release(other);
    EXPECT_EQ(Menus::Registered(), &first) << "another instance leaves the slot alone";
    Menus::Release(first);
    EXPECT_EQ(Menus::Registered(), nullptr);
    // Both probes still exist and neither is registered, so the search has to pick one, and it
    // must be the first.
    EXPECT_EQ(Menus::Instance(), &first) << "the next lookup searches again";
    host.RunFrame(kFrame);
}

}  // namespace
