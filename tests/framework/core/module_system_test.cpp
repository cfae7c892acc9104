/*
 * Checks how start-up runs the modules listed in a ModuleRegistry: Init for each in list order,
 * then InitSecondPass for each, with singletons becoming reachable one at a time during the first
 * pass. Recording modules write every pass to a shared journal, along with the singleton kinds
 * that could be looked up at that moment, so one comparison covers both order and visibility.
 * Other cases cover failures that stop start-up midway, unloading, finding the registry asset, and
 * typed searches that run no pass.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/bootstrapper.h"
#include "framework/core/module_registry.h"
#include "framework/core/multi_instance_module.h"
#include "framework/core/ostrel_exception.h"
#include "framework/core/singleton_module.h"

namespace {

using namespace Lumfield::Ostrel::Common::ModuleManagement;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using Lumfield::Ostrel::Common::Core::OstrelException;
using framework_testing::FrameworkTest;
using framework_testing::MessageOf;

using Journal = std::vector<std::string>;

// Records its passes, and in each pass which of the probed singleton kinds
// it can reach ("A+" reachable, "A-" not).
struct Probes {
    Journal journal;
    // Each entry pairs a short mark with a check. The marks appear in a journal line in the order
    // of this list.
    std::vector<std::pair<std::string, std::function<bool()>>> lookups;

    // The checks run while the calling module is inside its pass, so the line captures what was
    // reachable then, not at the end of the test. With A registered and B not, "A.Init" becomes
    // "A.Init A+ B-". With no lookups the line is just the given text.
    void Record(const std::string& what) {
        std::string line = what;
        for (const auto& [name, reachable] : lookups) line += " " + name + (reachable() ? "+" : "-");
        journal.push_back(line);
    }
};

// A module of kind Kind<Self> (singleton or multi-instance) recording its passes.
template <template <class> class Kind, class Self>
class RecordingModule : public Kind<Self> {
public:
    RecordingModule(Probes& probes, std::string name) : probes_(&probes), name_(std::move(name)) {}

protected:
    // A singleton is registered before its own Init runs, which is why the journal shows "A+"
    // already in "A.Init".
    void Init() override { probes_->Record(name_ + ".Init"); }
    void InitSecondPass() override { probes_->Record(name_ + ".InitSecondPass"); }

private:
    // Borrowed, not owned, and read when a pass runs, so the Probes must still exist whenever Boot
    // is called.
    Probes* probes_;
    std::string name_;
};

// The class passes itself down as Self, so registration, lookup and failure texts are separate for
// each kind. The same holds for Beta and Gamma.
class AlphaModule final : public RecordingModule<SingletonModule, AlphaModule> {
    using RecordingModule::RecordingModule;
};
class BetaModule final : public RecordingModule<SingletonModule, BetaModule> {
    using RecordingModule::RecordingModule;
};
class GammaModule final : public RecordingModule<SingletonModule, GammaModule> {
    using RecordingModule::RecordingModule;
};
// Not a singleton, so several assets may be listed, and its passes never change the marks of the
// probed kinds.
class CounterModule final : public RecordingModule<MultiInstanceModule, CounterModule> {
public:
    using RecordingModule::RecordingModule;
};

// A module whose Init needs a singleton, as the level services need the locator.
class NeedsBetaInInit final : public SingletonModule<NeedsBetaInInit> {
protected:
    // Only the lookup's exception matters here. It is thrown unless a BetaModule comes earlier in
    // the list.
    void Init() override { (void)BetaModule::Instance(); }
};

class ModuleSystemTest : public FrameworkTest {
protected:
    ModuleSystemTest() {
        probes.lookups = {{"A", [] { return Reachable<AlphaModule>(); }},
                          {"B", [] { return Reachable<BetaModule>(); }},
                          {"G", [] { return Reachable<GammaModule>(); }}};
    }
    template <class T>
    static bool Reachable() {
        // A failed lookup throws, and this turns that into false. Only OstrelCommonException is
        // caught, so any other exception escapes and fails the test.
        try {
            (void)T::Instance();
            return true;
        } catch (const OstrelCommonException&) {
            return false;
        }
    }
    // The name is used twice: as the asset's path under Modules and as the prefix of its journal
    // lines.
    template <class T>
    T& Make(const std::string& name) {
        return AddAsset<T>("Modules/" + name, probes, name);
    }

    Probes probes;
};

TEST_F(ModuleSystemTest, FirstPassSeesOnlySingletonsListedUpToItselfSecondPassSeesAll) {
    auto& a = Make<AlphaModule>("A");
    auto& counter = Make<CounterModule>("C");
    auto& b = Make<BetaModule>("B");
    auto& g = Make<GammaModule>("G");
    // Traced: at A's Init only A is registered. C adds no singleton, so the marks stay the same. B
    // and G then turn to "+" in their own Init lines. The second pass starts only after all four
    // Inits, so each of its lines shows every mark as "+".
    Boot({&a, &counter, &b, &g});
    EXPECT_EQ(probes.journal, (Journal{
                                  "A.Init A+ B- G-",
                                  "C.Init A+ B- G-",
                                  "B.Init A+ B+ G-",
                                  "G.Init A+ B+ G+",
                                  "A.InitSecondPass A+ B+ G+",
                                  "C.InitSecondPass A+ B+ G+",
                                  "B.InitSecondPass A+ B+ G+",
                                  "G.InitSecondPass A+ B+ G+",
                              }));
    // Comparing addresses shows that a lookup gives the listed asset itself, not a copy.
    EXPECT_EQ(&AlphaModule::Instance(), &a);
    EXPECT_EQ(&GammaModule::Instance(), &g);
}

TEST_F(ModuleSystemTest, MultiInstanceModulesAllRunBothPasses) {
    auto& c1 = Make<CounterModule>("C1");
    auto& c2 = Make<CounterModule>("C2");
    // c1 is listed twice, and each listing counts: three entries times two passes make six journal
    // lines. Index 2 is the Init of the repeated c1. All marks are "-" because no singleton is
    // listed.
    Boot({&c1, &c2, &c1});
    EXPECT_EQ(probes.journal.size(), 6u);
    EXPECT_EQ(probes.journal[2], "C1.Init A- B- G-");
}

TEST_F(ModuleSystemTest, AnEmptyRegistryBootsAndEveryLookupFailsWithItsKindsText) {
    Boot({});
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { (void)AlphaModule::Instance(); }),
              "No instances of AlphaModule is registered! Make sure you have an instance registered on the "
              "ModuleRegistry.");
    // The same kind of failure is caught through the base type here, so handlers for
    // OstrelException see it too.
    EXPECT_EQ(MessageOf<OstrelException>([] { (void)BetaModule::Instance(); }),
              "No instances of BetaModule is registered! Make sure you have an instance registered on the "
              "ModuleRegistry.");
}

struct StopCase {
    const char* what;
    std::vector<std::string> list;  // "A", "A2" (a second Alpha asset), "B", "N" (NeedsBetaInInit)
    std::string failure;
    // The passes that ran before the failure. No case has an InitSecondPass line, because the
    // second pass is never reached.
    Journal journal;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class ModuleSystemStopTest : public ModuleSystemTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ModuleSystemStopTest, AFirstPassFailureEndsStartUpWhereItHappens) {
    const StopCase& c = GetParam();
    // All four assets exist in every case; only the ones named in the case are put on the
    // registry's list.
    auto& a = Make<AlphaModule>("A");
    auto& a2 = Make<AlphaModule>("A2");
    auto& b = Make<BetaModule>("B");
    auto& n = AddAsset<NeedsBetaInInit>("Modules/N");
    std::vector<host::Ref<Module>> list;
    // Any name other than A, A2 and B selects the NeedsBetaInInit asset.
    for (const auto& name : c.list) {
        if (name == "A") list.emplace_back(&a);
        else if (name == "A2") list.emplace_back(&a2);
        else if (name == "B") list.emplace_back(&b);
        else list.emplace_back(&n);
    }
    // Without lookups the journal lines are bare, such as "A.Init", which is the form the cases
    // expect.
    probes.lookups.clear();
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Boot(list); }), c.failure) << c.what;
    EXPECT_EQ(probes.journal, c.journal) << c.what;
    // A failed start-up doesn't undo earlier registrations, and a refused second Alpha doesn't
    // replace the first.
    EXPECT_EQ(&AlphaModule::Instance(), &a) << c.what;
}

const std::string kAlphaTwice =
    "An instance of AlphaModule was already registered! Make sure you have only one of it registered on the "
    "ModuleRegistry.";

// In the first case A and B run, then the third entry is refused because Alpha is already
// registered. In the second, A2 is refused right after A. In the third, N looks for Beta before
// the list has reached it; N keeps no journal, so only "A.Init" remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSystemStopTest,
    ::testing::Values(StopCase{"one asset listed twice", {"A", "B", "A", "B"}, kAlphaTwice, {"A.Init", "B.Init"}},
                      StopCase{"two assets of one kind", {"A", "A2", "B"}, kAlphaTwice, {"A.Init"}},
                      StopCase{"Init looks up a singleton listed after it",
                               {"A", "N", "B"},
                               "No instances of BetaModule is registered! Make sure you have an instance registered "
                               "on the ModuleRegistry.",
                               {"A.Init"}}));

TEST_F(ModuleSystemTest, AnAssetThatIsUnloadedCountsAsUnregisteredAgain) {
    auto& a = Make<AlphaModule>("A");
    Boot({&a});
    Host().Assets().Unload(a);
    EXPECT_FALSE(Reachable<AlphaModule>());
    // A later registration is accepted.
    auto& again = Make<AlphaModule>("Again");
    // The first Boot left its registry under this name. It has to go before the second Boot,
    // because two registries at that path are an error.
    Host().Assets().Unload(*Host().Assets().Load<ModuleRegistry>("ModuleRegistry"));
    Boot({&again});
    EXPECT_EQ(&AlphaModule::Instance(), &again);
}

TEST_F(ModuleSystemTest, AnEmptyEntryIsAnAuthoringErrorNamingItsIndex) {
    auto& a = Make<AlphaModule>("A");
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Boot({&a, nullptr}); }),
              "ModuleRegistry: the entry at index 1 of modules is empty! Assign a module to it or remove it from the "
              "list.");
    // Entries are checked as the pass reaches them, not up front: entry 0 has already run its Init
    // when the empty entry 1 stops start-up.
    EXPECT_EQ(probes.journal, (Journal{"A.Init A+ B- G-"}));
}

struct RegistryCountCase {
    int registries;
    // The text of the expected exception. Empty means that Bootstrap must not throw.
    std::string failure;
};

void PrintTo(const RegistryCountCase& c, std::ostream* os) { *os << c.registries << " registries"; }

class ModuleRegistryLoadTest : public FrameworkTest, public ::testing::WithParamInterface<RegistryCountCase> {};

TEST_P(ModuleRegistryLoadTest, TheRegistryMustBeUniqueAcrossResourceRoots) {
    // Several assets with the same path stand for registries in several resource roots.
    for (int i = 0; i < GetParam().registries; ++i) AddAsset<ModuleRegistry>("ModuleRegistry");
    // A registry in a subfolder must not count. If it did, the case with 0 would find one and the
    // case with 1 would report two.
    AddAsset<ModuleRegistry>("Elsewhere/ModuleRegistry");
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { Bootstrapper::Bootstrap(); }), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ModuleRegistryLoadTest,
    ::testing::Values(
        RegistryCountCase{0,
                          "No instances of ModuleRegistry found! Make sure an instance exists under the root of a "
                          "Resources folder."},
        RegistryCountCase{1, ""},
        RegistryCountCase{2,
                          "Multiple instances of ModuleRegistry found! Make sure there is only one instance under "
                          "the roots of all Resources folders combined."}));

TEST_F(ModuleSystemTest, GetModulesReturnsTheFirstListedMatchOrNothing) {
    auto& c1 = Make<CounterModule>("C1");
    auto& b = Make<BetaModule>("B");
    auto& c2 = Make<CounterModule>("C2");
    // The registry is added directly instead of through Boot, so the searches below work on the
    // list alone.
    auto& registry = AddAsset<ModuleRegistry>("ModuleRegistry", std::vector<host::Ref<Module>>{&c1, &b, &c2});
    EXPECT_EQ(registry.GetModules<CounterModule>(), &c1);
    EXPECT_EQ(registry.GetModules<Module>(), &c1);  // a subclass counts
    EXPECT_EQ(registry.GetModules<BetaModule>(), &b);
    // A search without a match gives null, unlike Instance, which throws.
    EXPECT_EQ(registry.GetModules<AlphaModule>(), nullptr);
    // The static forms find the registry through the loaded assets, so callers need no reference
    // to it.
    EXPECT_EQ(ModuleRegistry::LoadModule<BetaModule>(), &b);
    EXPECT_EQ(&ModuleRegistry::Load(), &registry);
    EXPECT_TRUE(probes.journal.empty());  // nothing was bootstrapped
}

TEST_F(ModuleSystemTest, FailureTextsAreBuiltOncePerKind) {
    // Equal addresses show that the text is one stored string returned by reference, not built
    // anew on each call.
    EXPECT_EQ(&AlphaModule::NoInstanceExceptionMessage(), &AlphaModule::NoInstanceExceptionMessage());
    // Only the bare class name is used, although the type sits in an unnamed namespace.
    EXPECT_EQ(AlphaModule::FormattedTypeName(), "AlphaModule");
    EXPECT_EQ(GammaModule::MultipleInstanceExceptionMessage(),
              "An instance of GammaModule was already registered! Make sure you have only one of it registered on "
              "the ModuleRegistry.");
}

TEST(ModuleRegistryConstants, NamesForTheAuthoringMenu) {
    EXPECT_EQ(ModuleRegistry::TypeName, "ModuleRegistry");
    EXPECT_EQ(ModuleRegistry::MenuName, "Lumfield/ModuleRegistry");
}

}  // namespace
