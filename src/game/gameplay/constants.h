#pragma once

#include <string_view>

namespace NumberCubes {

// Names used by the authoring menus and headings of the game's components.
struct Constants {
    static constexpr std::string_view GameName = "GAME NAME HERE";
    static constexpr std::string_view MenuPrefix = "Lumfield/GAME NAME HERE";
    static constexpr std::string_view ConfigurationSTR = "Configuration";
    static constexpr std::string_view ReferenceSTR = "Reference";
};

}  // namespace NumberCubes
