#pragma once

#include <array>
#include <optional>
#include <string>

#include "game/levels/board.h"
#include "host/assets/asset.h"
#include "host/core/ref.h"

namespace host {
class DecodeContext;
class JsonValue;
class Template;
class TypeDescription;
}  // namespace host

namespace NumberCubes {

// What each kind of board cell becomes: an object template, and the field
// ("Kind.field" of a component on the template's root) that receives the
// cell's number. An asset of kind "BoardLegend":
//
//   {"kind": "BoardLegend",
//    "wall":   {"template": "Board/Wall"},
//    "player": {"template": "Board/Player", "number": "NumberHolder.number"},
//    "adder":  {"template": "Board/Adder", "number": "NumberHolder.number", "tag": "Adder"}, ...}
//
// An entry may also give "tag" (replacing the template root's tag), "name"
// (the cube's name before its " (x,y)") and "looks": the two values a field
// starts with, chosen by the cell's number against the player's, so a cube
// whose look follows the player's number starts right rather than neutral:
//
//    "looks": {"field": "MeshRenderer.material",
//              "above": "Materials/AdderAbove", "notAbove": "Materials/AdderNotAbove"}
//
// "above" (an asset path) while the cell's number is greater than the
// player's, "notAbove" otherwise. A board may write the same object in place of the legend's path.
class BoardLegend final : public host::Asset {
public:
    static const host::TypeDescription& Describe();

    struct Entry {
        host::Ref<host::Template> cellTemplate;
        std::string numberKind;   // "NumberHolder"
        std::string numberField;  // "number"
        std::optional<std::string> tag;
        std::optional<std::string> name;
        // The starting look, by the cell's number against the player's.
        struct Looks {
            std::string field;     // "Kind.field"
            std::string above;     // the value as JSON (an asset path) while the number is greater
            std::string notAbove;  // the value as JSON otherwise
        };
        std::optional<Looks> looks;
    };

    // The entry for a kind, or nullptr when the legend has none.
    const Entry* For(BoardCellKind kind) const;
    void Set(BoardCellKind kind, Entry entry);

    // Reads a legend's entries from `node`, failing through the context.
    // `ownFile`: the node is the legend asset's file (its "kind" is skipped).
    static void Read(BoardLegend& legend, const host::JsonValue& node, host::DecodeContext& context, bool ownFile);

private:
    std::array<std::optional<Entry>, kBoardCellKindCount> entries_;
};

}  // namespace NumberCubes
