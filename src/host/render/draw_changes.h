#pragma once

#include <cstdint>

namespace host {

// Counts the changes to one kind of drawn state that no transform watch
// hears: the material a renderer holds and its colour, the mesh it shows, a
// label's text and looks. A renderer that keeps what it drew reads Count()
// once a frame; while it stays the same (and no watched transform moved) it
// need not read any object again. The count is the whole program's, not one
// host's: a change anywhere makes every renderer look again, never too late.
//
// The owners of that state call Note() from their setters (only when the
// value really changes) and hold a Lifetime, which notes their creation,
// copying and destruction: a renderer that keeps pointers then knows that
// one may now point at another object.
template <class Kind>
class DrawChanges {
public:
    static std::uint64_t Count() { return count_; }
    static void Note() { ++count_; }

    class Lifetime {
    public:
        Lifetime() { Note(); }
        Lifetime(const Lifetime&) { Note(); }
        Lifetime& operator=(const Lifetime&) { return *this; }
        ~Lifetime() { Note(); }
    };

private:
    static inline std::uint64_t count_ = 1;
};

// What mesh renderers draw: their material and its colour, their holder and
// the mesh it shows, and whether that mesh still shares its original's data.
struct MeshDrawing;
using MeshDrawChanges = DrawChanges<MeshDrawing>;

}  // namespace host
