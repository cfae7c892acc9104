#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/scene/component.h"
#include "host/scene/component_view.h"

namespace host {

// --- declaring frame lists ----------------------------------------------------------
// A frame list holds the components of one kind that a frame, or a renderer,
// visits, so that it costs in proportion to them and not to the size of the
// scenes. The part that owns a kind declares its list as a tag type, naming
// the type every listed component has:
//
//     struct LightList : host::FrameList<Light> {};
//
// and the kind joins it through its type, with the lists of its base if the
// base joins some (a kind that declares nothing takes its base's):
//
//     class Light final : public host::Component {
//     public:
//         using FrameListsJoined = host::JoinsFrameLists<LightList>;
//     };
//     class Label final : public Graphic {
//     public:
//         using FrameListsJoined = host::JoinsFrameLists<Graphic::FrameListsJoined, LabelList>;
//     };
//
// Every kind also joins the scene's own lists below, found from the
// callbacks it overrides (detail::CallbackProbe). What a kind joins is
// worked out once per type, when its first component is added.
template <class T>
struct FrameList {
    using Element = T;
};

// The scene's own lists, with fixed numbers.
//   StartingList         not started yet: the next update phase starts them
//                        (every component, whatever it overrides, so that
//                        HasStarted turns true in order).
//   UpdatingList         types that override OnUpdate.
//   PhysicsSteppingList  types that override OnPhysicsStep, but for those
//                        whose physics steps are paused.
struct StartingList : FrameList<Component> {
    static constexpr detail::FrameListId kId = 0;
};
struct UpdatingList : FrameList<Component> {
    static constexpr detail::FrameListId kId = 1;
};
struct PhysicsSteppingList : FrameList<Component> {
    static constexpr detail::FrameListId kId = 2;
};

// The lists a kind joins, and those of other JoinsFrameLists (a base's).
template <class... Lists>
struct JoinsFrameLists {};

namespace detail {
inline constexpr FrameListId kSceneFrameListCount = 3;
// The next free number, for a list declared outside the scene.
FrameListId NewFrameListId();

template <class T>
struct IsJoinsFrameLists : std::false_type {};
template <class... Lists>
struct IsJoinsFrameLists<JoinsFrameLists<Lists...>> : std::true_type {};
}  // namespace detail

// A list's number, the same for the whole run.
template <class List>
detail::FrameListId FrameListIdOf() {
    if constexpr (requires { List::kId; }) {
        return List::kId;
    } else {
        static const detail::FrameListId id = detail::NewFrameListId();
        return id;
    }
}

// --- the lists ----------------------------------------------------------------------
// Each list holds components that are enabled on an object active in the
// hierarchy (OnEnable has run, OnDisable has not since), in the order the
// lifecycle calls them: depth first, parents before children, roots in scene
// order, scenes in load order and the persistent scene last, and within one
// object in the order the components were added.
//
// The scene tree keeps them up to date as objects are attached, re-parented,
// activated, deactivated, enabled, disabled and destroyed; a list is put back
// in order when it is next read, at a cost in proportion to its length. The
// host shows them by name (Host::Frame()).
//
// The views show the lists as they are now; see ComponentView.
class FrameListStore {
public:
    FrameListStore() = default;
    FrameListStore(const FrameListStore&) = delete;
    FrameListStore& operator=(const FrameListStore&) = delete;

    template <class List>
    ComponentView<typename List::Element> View() const {
        const detail::FrameListId id = FrameListIdOf<List>();
        Flush(id);
        return ComponentView<typename List::Element>(At(id).items);
    }

    // --- for the scene tree ---------------------------------------------------------
    // What the lists need to know of type T, found once per type.
    template <class T>
    static const detail::FrameTraits& TraitsOf() {
        static const detail::FrameTraits traits = MakeTraits<T>();
        return traits;
    }
    // A component was attached.
    static void Classify(Component& component, const detail::FrameTraits& traits) { component.frame_.traits = traits; }
    // OnEnable is about to run / OnDisable is about to run or it is dying.
    void Enabled(Component& component);
    void Disabled(Component& component);
    // OnStart is about to run.
    void Started(Component& component);
    // An enabled component's physics steps were paused or resumed.
    void PhysicsStepsPausedChanged(Component& component);
    // Its object, or one above it, moved in the hierarchy.
    void Moved(Component& component);
    // Copies a list, in order, for a phase to walk while callbacks change it.
    template <class List>
    void Snapshot(std::vector<Component*>& out) const {
        SnapshotOf(FrameListIdOf<List>(), out);
    }

private:

    struct Ordered {
        std::vector<Component*> items;    // in order; null where one was removed
        std::vector<Component*> pending;  // added since, in no order; null where removed
        std::size_t holes = 0;
        std::size_t pendingHoles = 0;
    };

    template <class T>
    static detail::FrameTraits MakeTraits() {
        detail::FrameTraits traits;
        traits.callbacks = detail::CallbackProbe::FrameCallbacksOf<T>();
        Join(traits, StartingList::kId, typeid(T));
        if (traits.callbacks & detail::kTakesUpdate) Join(traits, UpdatingList::kId, typeid(T));
        if (traits.callbacks & detail::kTakesPhysicsStep) Join(traits, PhysicsSteppingList::kId, typeid(T));
        if constexpr (requires { typename T::FrameListsJoined; }) JoinAll<T>(traits, typename T::FrameListsJoined{});
        return traits;
    }
    template <class T, class... Lists>
    static void JoinAll(detail::FrameTraits& traits, JoinsFrameLists<Lists...>) {
        (JoinOne<T, Lists>(traits), ...);
    }
    template <class T, class List>
    static void JoinOne(detail::FrameTraits& traits) {
        if constexpr (detail::IsJoinsFrameLists<List>::value) {
            JoinAll<T>(traits, List{});
        } else {
            static_assert(std::is_base_of_v<typename List::Element, T>,
                          "a kind joins only lists of a type it is (FrameList<Element>)");
            Join(traits, FrameListIdOf<List>(), typeid(T));
        }
    }
    // Adds a list to a kind's, once; a HostError past kMaxFrameListsPerKind.
    static void Join(detail::FrameTraits& traits, detail::FrameListId list, const std::type_info& kind);

    // The position of a list among those of the component's kind, or -1.
    static int PositionOf(const Component& component, detail::FrameListId list);
    Ordered& At(detail::FrameListId list) const {
        return list < kInPlaceLists ? inPlace_[list] : Further(list);
    }
    Ordered& Further(detail::FrameListId list) const;
    void Add(int position, Component& component);
    void Remove(int position, Component& component);
    void SnapshotOf(detail::FrameListId list, std::vector<Component*>& out) const;
    // Drops the holes of a list and merges its pending components in order.
    void Flush(detail::FrameListId list) const;
    void MergePending(Ordered& ordered, detail::FrameListId list) const;
    // Keeps a list nobody reads from growing with removed entries.
    static void CompactPending(Ordered& ordered, detail::FrameListId list);
    // The position of a component as a sequence that sorts in call order.
    static void AppendOrderKey(const Component& component, std::vector<std::uint64_t>& out);

    // One per list, by number: the first ones (every list the host and the
    // game declare) in place, any further ones in a deque, which keeps the
    // views of the lists there are when another is added.
    static constexpr std::size_t kInPlaceLists = 16;
    mutable std::array<Ordered, kInPlaceLists> inPlace_;
    mutable std::deque<Ordered> further_;
    // Scratch of Flush: pending components with their keys, and a key to
    // compare against.
    struct Keyed {
        Component* component;
        std::size_t begin, end;  // its key in keys_
    };
    mutable std::vector<Keyed> keyed_;
    mutable std::vector<std::uint64_t> keys_;
    mutable std::vector<std::uint64_t> probeKey_;
    mutable std::vector<Component*> merged_;
};

}  // namespace host
