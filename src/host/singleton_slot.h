#pragma once

#include <string>
#include <type_traits>

#include "host/core/errors.h"
#include "host/core/ref.h"
#include "host/core/run_state.h"
#include "host/run_binding.h"
#include "host/scene/component.h"

namespace host {

// Where Instance() looks when the slot holds no live instance.
enum class SingletonSearch {
    None,                // nowhere: only what registration stored counts
    ActiveObjects,       // the loaded scenes, active objects only
    AllObjects,          // the loaded scenes, inactive objects too
    PersistentScene,     // the scene kept across loads, inactive objects too
    SceneForNewObjects,  // the scene new objects go to, inactive objects too;
                         // an instance in another scene no longer counts
};

// What Instance() does when there is none (nothing in the slot, nothing
// found); with no host running, or while it shuts down, it never makes one.
enum class SingletonMissing {
    ReturnsNone,  // returns nullptr
    Made,         // makes an object carrying one (see createdObjectName)
    Fails,        // fails with the policy's missingText
};

// What Register() does with a second instance while a live one holds the slot.
enum class SingletonDuplicate {
    Kept,                  // nothing: both live on, the slot keeps the first
    Destroyed,             // the second destroys its own component
    DestroyedWithWarning,  // the same, after logging the policy's warning
    Refused,               // fails with the policy's text and changes nothing;
                           // this holds for the registered instance itself too
};

// Throws HostError with the text: failures of kinds that name no other way.
[[noreturn]] void RaiseHostError(const std::string& text);

// How one singleton kind finds, keeps and guards its instance. A kind
// declares its policy as a constexpr object and hands it to SingletonSlot.
struct SingletonPolicy {
    SingletonSearch search = SingletonSearch::None;
    SingletonMissing missing = SingletonMissing::ReturnsNone;
    // Made: the name of the object made to carry one, in the scene searched
    // (kept across scene loads for the persistent scene).
    const char* createdObjectName = nullptr;
    // Fails: the failure's text.
    const std::string& (*missingText)() = nullptr;

    SingletonDuplicate duplicate = SingletonDuplicate::Kept;
    // Refused: the failure's text.
    const std::string& (*refusedText)() = nullptr;
    // DestroyedWithWarning: the warning, given the second and the first.
    std::string (*duplicateWarning)(const Component& second, const Component& first) = nullptr;
    // A registered instance whose object (or an ancestor) is to be destroyed
    // at the end of the frame gives way: the second takes the slot.
    bool leavingInstanceGivesWay = false;

    // While the host shuts down, Instance() hands out none (not even the
    // one in the slot), so nothing new is made as the scenes are torn down.
    bool noneWhileShuttingDown = false;

    // Throws the kind's failures (the framework's OstrelCommonException);
    // should it return, HostError follows.
    void (*raise)(const std::string& text) = &RaiseHostError;
};

namespace singleton_detail {
// Component facts that need the scene tree; in singleton_slot.cpp so that
// this header stays light (the event bus reaches it through SingletonModule).
RunState& RunStateOf(const Component& component);
bool IsOnItsWayOut(const Component& component);
void Warn(const Component& component, const std::string& text);
void DestroyLater(Component& component);
}  // namespace singleton_detail

// The one instance of T for the running host, kept in the host's RunState
// (one slot per T and policy), so a new host starts with none. T is a
// component, or for a policy that neither searches nor makes anything, any
// host object (an asset).
//
// Policies that search or make objects need host/host.h where Instance() is
// used; the registered-only lookup needs nothing more than this header.
template <class T, const SingletonPolicy& P>
class SingletonSlot {
    static constexpr bool kSearches = P.search != SingletonSearch::None || P.missing == SingletonMissing::Made;
    static_assert(std::is_base_of_v<Component, T> || !kSearches, "only components are searched for or made");
    static_assert(P.search != SingletonSearch::None || P.missing != SingletonMissing::Made,
                  "an instance is made in the scene searched");

public:
    // The running host's instance: the live one in the slot, otherwise what
    // the search finds or makes (stored in the slot, none included). No
    // running host: none.
    static T* Instance() {
        if constexpr (!kSearches && !P.noneWhileShuttingDown) {
            if (RunState* run = FindRunningHostState())
                if (T* instance = run->Get<Registration>().instance.Get()) return instance;
            return None();
        } else {
            Host* host = FindRunningHost();
            return host ? InstanceIn(*host) : None();
        }
    }

    // The live instance in the slot, without searching or making anything
    // (not even the slot); nullptr when there is none.
    static T* Registered() {
        const RunState* run = FindRunningHostState();
        const Registration* registration = run ? run->Find<Registration>() : nullptr;
        return registration ? registration->instance.Get() : nullptr;
    }

    // Makes `candidate` the instance of its host's run. A second instance
    // fares as the policy says; true when `candidate` holds the slot.
    static bool Register(T& candidate) {
        Ref<T>& slot = StateOf(candidate).template Get<Registration>().instance;
        T* first = slot.Get();
        if constexpr (P.duplicate == SingletonDuplicate::Refused) {
            if (first) Fail(P.refusedText());
        } else if (first && first != &candidate && !GivesWay(*first)) {
            if constexpr (P.duplicate == SingletonDuplicate::DestroyedWithWarning)
                singleton_detail::Warn(candidate, P.duplicateWarning(candidate, *first));
            if constexpr (P.duplicate != SingletonDuplicate::Kept) singleton_detail::DestroyLater(candidate);
            return false;
        }
        slot = Ref<T>(&candidate);
        return true;
    }

    // Empties the slot when it holds `instance` (for kinds whose instance
    // leaves the slot as it is destroyed).
    static void Release(T& instance) {
        if (Registration* registration = StateOf(instance).template Find<Registration>())
            if (registration->instance == Ref<T>(&instance)) registration->instance.Reset();
    }

private:
    struct Registration {
        Ref<T> instance;
    };

    static RunState& StateOf(const T& object) {
        if constexpr (std::is_base_of_v<Component, T>) return singleton_detail::RunStateOf(object);
        else return RunningHostState();
    }

    static bool GivesWay(const T& first) {
        if constexpr (P.leavingInstanceGivesWay) return singleton_detail::IsOnItsWayOut(first);
        else return false;
    }

    // H is Host: a template parameter, so that host.h is needed only where a
    // searching policy is used.
    template <class H>
    static T* InstanceIn(H& host) {
        if constexpr (P.noneWhileShuttingDown)
            if (host.IsShuttingDown()) return None();
        Ref<T>& slot = host.PerRun().template Get<Registration>().instance;
        T* found = nullptr;
        if constexpr (P.search == SingletonSearch::SceneForNewObjects) {
            auto& scene = host.Scenes().SceneForNewObjects();
            if (T* cached = slot.Get(); cached && &cached->GetSceneObject().GetScene() == &scene) return cached;
            found = FindIn(scene);
        } else {
            if (T* cached = slot.Get()) return cached;
            found = Search(host);
        }
        if constexpr (P.missing == SingletonMissing::Made)
            if (!found) found = &Make(host);
        slot = Ref<T>(found);
        return found ? found : None();
    }

    template <class H>
    static T* Search(H& host) {
        if constexpr (P.search == SingletonSearch::ActiveObjects) return host.template FindComponent<T>(false);
        else if constexpr (P.search == SingletonSearch::AllObjects) return host.template FindComponent<T>(true);
        else if constexpr (P.search == SingletonSearch::PersistentScene)
            return host.Scenes().HasPersistentScene() ? FindIn(host.Scenes().PersistentScene()) : nullptr;
        else return nullptr;
    }

    template <class S>
    static T* FindIn(const S& scene) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (T* found = scene.RootAt(i).template GetComponentInChildren<T>(true)) return found;
        return nullptr;
    }

    template <class H>
    static T& Make(H& host) {
        auto& object = host.CreateObject(std::string(P.createdObjectName));
        if constexpr (P.search == SingletonSearch::PersistentScene) host.Scenes().MarkPersistent(object);
        return object.template AddComponent<T>();
    }

    static T* None() {
        if constexpr (P.missing == SingletonMissing::Fails) Fail(P.missingText());
        return nullptr;
    }

    [[noreturn]] static void Fail(const std::string& text) {
        P.raise(text);
        throw HostError(text);
    }
};

}  // namespace host
