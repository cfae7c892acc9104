#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace host {

class Asset;
class Component;

// The kinds of drawn state whose changes no transform watch hears.
enum class DrawnState : std::uint8_t {
    // What mesh renderers draw: their material and its colour, their holder
    // and the mesh it shows, that mesh's triangles and whether it still
    // shares its original's data; renderers, holders, meshes and materials
    // made or destroyed.
    Meshes,
    // What labels show, besides their place: text, font size, alignment,
    // width limit, uprightness, colour, and the opacity of canvas groups.
    Labels,
    // Graphics (images and text labels) made or destroyed.
    Graphics,
    // Canvases made or destroyed.
    Canvases,
    // Canvas groups made or destroyed.
    CanvasGroups,
};
inline constexpr std::size_t kDrawnStateCount = 5;

// One host's counts of the changes to its drawn state (Host::DrawChanges()).
// A renderer that keeps what it drew reads the counts it depends on once a
// frame; while they stay the same (and no watched transform moved) it need
// not read any object again. A made or destroyed owner counts too: a kept
// pointer may then point at another object.
//
// Components note their changes in their own host. An asset notes them in
// the host it belongs to (Asset::FindHost()); one that belongs to no host (a
// mesh or material made in code and never given to one) notes them in a
// count that every host's Count() adds, so no renderer draws it late.
class DrawChanges {
public:
    std::uint64_t Count(DrawnState state) const {
        const auto i = static_cast<std::size_t>(state);
        return own_[i] + everyHost_[i];
    }
    void Note(DrawnState state) { ++own_[static_cast<std::size_t>(state)]; }
    // A change of an asset of no host: every host's renderers look again.
    static void NoteInEveryHost(DrawnState state) { ++everyHost_[static_cast<std::size_t>(state)]; }

private:
    std::array<std::uint64_t, kDrawnStateCount> own_{};
    static inline std::array<std::uint64_t, kDrawnStateCount> everyHost_{};
};

// Notes a real change (the setters call these only when a value changes):
// in the component's host (it must be on an object), or in the asset's host
// (in every host for an asset of none).
void NoteDrawChange(const Component& component, DrawnState state);
void NoteDrawChange(const Asset& asset, DrawnState state);

}  // namespace host
