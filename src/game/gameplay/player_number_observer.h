#pragma once

#include <string>
#include <vector>

#include "game/gameplay/number_holder.h"
#include "game/gameplay/player_number_changed_event.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/render/material.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Switches the cube's material whenever the player's number changes:
// materials[0] while the observed holder's number is greater than the
// player's, materials[1] otherwise. Changes nothing until the first change.
class PlayerNumberObserver : public host::Component {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    PlayerNumberObserver() = default;
    PlayerNumberObserver(std::vector<host::Ref<host::Material>> materials, NumberCubes::NumberHolder* numberHolder)
        : materials(std::move(materials)), _numberHolder(numberHolder) {}

    void OnPLayerNumberChanged(host::Object* sender, PlayerNumberChangedEvent e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReportBadContentOnce(const std::string& problem);

    std::vector<host::Ref<host::Material>> materials;
    host::Ref<NumberCubes::NumberHolder> _numberHolder;
    bool _reportedBadContent = false;
    host::Connection _numberChanged;  // held while enabled
};

}  // namespace NumberCubes
