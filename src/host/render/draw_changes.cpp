/*
 * Adds a change to the counts of the host that owns the component or asset, or, for an asset of no
 * host, to the count shared by all.
 */
#include "host/render/draw_changes.h"

#include "host/assets/asset.h"
#include "host/host.h"
#include "host/scene/component.h"

namespace host {

void NoteDrawChange(const Component& component, DrawnState state) { component.GetHost().DrawChanges().Note(state); }

void NoteDrawChange(const Asset& asset, DrawnState state) {
    if (Host* host = asset.FindHost()) host->DrawChanges().Note(state);
    else DrawChanges::NoteInEveryHost(state);
}

}  // namespace host
