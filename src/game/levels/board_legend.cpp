/*
 * Reads the legend that says which template stands for each board cell kind, and how the cell's
 * number, looks, tag and name are put on it. BoardLegend::Read walks the members of a JSON object,
 * builds one Entry for each kind and stores it with Set; For hands it out again. The helpers check
 * field names against the components on the template's root, so a misspelt name fails while the
 * legend is read. The checks count on Fail and WrongType not returning: the code after them uses
 * the values they tested.
 */
#include "game/levels/board_legend.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/assets/codecs.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"

namespace NumberCubes {

namespace {

constexpr std::array<std::string_view, 5> kEntryKeys{"template", "number", "tag", "name", "looks"};
constexpr std::array<std::string_view, 3> kLooksKeys{"field", "above", "notAbove"};
// Every kind but the empty cell makes a cube, and so has a legend entry.
std::optional<BoardCellKind> LegendKind(std::string_view name) {
    // "empty" finds no kind here, so a legend that names it is refused like one with an unknown
    // key.
    for (const CubeKindRow& row : kCubeKinds)
        if (row.kind != BoardCellKind::Empty && row.name == name) return row.kind;
    return std::nullopt;
}

void ReadFile(BoardLegend& legend, const host::JsonValue& document, host::DecodeContext& context) {
    // Passes true for ownFile, so that the "kind" member of the asset's own document is skipped
    // and not taken for a cell kind.
    BoardLegend::Read(legend, document, context, true);
}

// The entry's template: loaded, and complete (a template still being read
// is one that includes, through its board, this very legend).
const host::Template& ReadTemplate(const host::JsonValue& entry, host::DecodeContext& context) {
    host::DecodeContext::Segment segment(context, "template");
    const auto path = entry.Find("template");
    if (!path || !path->IsString()) context.Fail("a legend entry needs the path of its object template");
    host::Asset& asset = context.LoadAsset(path->GetString());
    // A cast of the pointer gives null for another kind of asset, which leaves room for a message
    // naming what was found.
    const auto* found = dynamic_cast<const host::Template*>(&asset);
    if (!found)
        context.Fail(fmt::format("'{}' is a {} asset, not a Template", asset.AssetPath(), context.Types().KindOf(asset)));
    if (!found->IsComplete()) context.Fail(fmt::format("include cycle: '{}' is still being read", found->AssetPath()));
    return *found;
}

// "Kind.field" of a component on the template's root, as kind and field.
std::pair<std::string, std::string> ReadRootField(const host::JsonValue& value, const host::Template& cellTemplate,
                                                  const char* example, host::DecodeContext& context) {
    if (!value.IsString()) context.Fail(fmt::format("name the field, e.g. \"{}\"", example));
    const std::string& text = value.GetString();
    // Splits at the first dot: "NumberHolder.number" becomes "NumberHolder" and "number". Text
    // with no dot, or with nothing before or after it, is refused.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        context.Fail(fmt::format("'{}' is not \"Kind.field\"", text));
    std::pair<std::string, std::string> kindAndField{text.substr(0, dot), text.substr(dot + 1)};
    const host::TypeDescription* component = cellTemplate.RootComponentOfKind(kindAndField.first);
    if (!component)
        context.Fail(fmt::format("the root of '{}' has no {} component", cellTemplate.AssetPath(), kindAndField.first));
    if (!component->FindField(kindAndField.second))
        context.Fail(fmt::format("{} has no field '{}' (its fields: {})", component->Kind(), kindAndField.second,
                                 component->FieldNames()));
    return kindAndField;
}

void ReadNumberField(const host::JsonValue& number, const host::Template& cellTemplate, BoardLegend::Entry& entry,
                     host::DecodeContext& context) {
    host::DecodeContext::Segment segment(context, "number");
    if (!number.IsString()) context.Fail("name the field that receives the cell's number, e.g. \"NumberHolder.number\"");
    std::tie(entry.numberKind, entry.numberField) = ReadRootField(number, cellTemplate, "NumberHolder.number", context);
}

// The starting look of a numbered cube: a field of its root and its two values.
BoardLegend::Entry::Looks ReadLooks(const host::JsonValue& looks, const host::Template& cellTemplate,
                                    host::DecodeContext& context) {
    host::DecodeContext::Segment segment(context, "looks");
    if (!looks.IsObject()) context.WrongType(looks, "{\"field\": ..., \"above\": ..., \"notAbove\": ...}");
    // Unknown members are refused before missing ones, so a misspelt "notAbove" is reported by the
    // name that was written.
    looks.ForEachMember([&](const std::string& member, host::JsonValue) {
        if (std::find(kLooksKeys.begin(), kLooksKeys.end(), member) != kLooksKeys.end()) return;
        host::DecodeContext::Segment inner(context, member);
        context.Fail(fmt::format("unknown looks property; looks have {}", fmt::join(kLooksKeys, ", ")));
    });
    BoardLegend::Entry::Looks result;
    // All three members are checked for presence first, because the code below dereferences what
    // Find returns without testing it again.
    for (const char* key : {"field", "above", "notAbove"}) {
        if (looks.Find(key)) continue;
        host::DecodeContext::Segment inner(context, key);
        context.Fail("looks need a field and its two values, \"above\" and \"notAbove\"");
    }
    {
        host::DecodeContext::Segment inner(context, "field");
        const auto [kind, field] = ReadRootField(*looks.Find("field"), cellTemplate, "MeshRenderer.material", context);
        result.field = kind + "." + field;
    }
    // Each value is stored as JSON-quoted text, not as the bare path. The asset it names is
    // neither loaded nor looked for here, so a wrong path passes this point.
    for (const auto& [key, out] : {std::pair{"above", &result.above}, std::pair{"notAbove", &result.notAbove}}) {
        host::DecodeContext::Segment inner(context, key);
        const host::JsonValue value = *looks.Find(key);
        if (!value.IsString()) context.WrongType(value, "the path of an asset, e.g. \"Materials/AdderAbove\"");
        *out = host::JsonQuote(value.GetString());
    }
    return result;
}

}  // namespace

const host::TypeDescription& BoardLegend::Describe() {
    static const host::TypeDescription type = host::DescribeType<BoardLegend>("BoardLegend").Reader(&ReadFile).Build();
    return type;
}

// Null when the legend has no entry for this kind. The pointer leads into the legend itself, so a
// later Set for the same kind changes or replaces what it shows.
const BoardLegend::Entry* BoardLegend::For(BoardCellKind kind) const {
    const auto& entry = entries_.at(static_cast<std::size_t>(kind));
    return entry ? &*entry : nullptr;
}

void BoardLegend::Set(BoardCellKind kind, Entry entry) { entries_.at(static_cast<std::size_t>(kind)) = std::move(entry); }

// Adds to `legend` without clearing it: kinds named in `node` replace their earlier entries whole,
// and the others stay as they were. With ownFile false, a "kind" member is refused like any other
// unknown key.
void BoardLegend::Read(BoardLegend& legend, const host::JsonValue& node, host::DecodeContext& context, bool ownFile) {
    if (!node.IsObject()) context.WrongType(node, "a legend object");
    node.ForEachMember([&](const std::string& key, host::JsonValue value) {
        if (key == "kind" && ownFile) return;
        host::DecodeContext::Segment segment(context, key);
        const auto kind = LegendKind(key);
        if (!kind) context.Fail("unknown board cell kind; a legend has wall, player, adder, multiplier and divider");
        if (!value.IsObject()) context.WrongType(value, "{\"template\": ..., ...}");
        value.ForEachMember([&](const std::string& member, host::JsonValue) {
            if (std::find(kEntryKeys.begin(), kEntryKeys.end(), member) != kEntryKeys.end()) return;
            host::DecodeContext::Segment inner(context, member);
            context.Fail(fmt::format("unknown legend entry property; an entry has {}", fmt::join(kEntryKeys, ", ")));
        });
        Entry entry;
        // Read before the other members, because the number and looks fields are looked up on this
        // template's root.
        const host::Template& cellTemplate = ReadTemplate(value, context);
        // The Ref is built from a non-const pointer, hence the cast; nothing here changes the
        // template.
        entry.cellTemplate = host::Ref<host::Template>(const_cast<host::Template*>(&cellTemplate));
        const auto number = value.Find("number");
        if (!BoardCellHasNumber(*kind) && number) {
            host::DecodeContext::Segment inner(context, "number");
            context.Fail(fmt::format("a {} cell has no number", key));
        }
        // A numbered kind must name the field for its number, and the check above refuses one for
        // a kind without numbers, so an entry has a number field exactly when its cells carry a
        // number.
        if (BoardCellHasNumber(*kind)) {
            if (!number) {
                host::DecodeContext::Segment inner(context, "number");
                context.Fail("name the field that receives the cell's number, e.g. \"NumberHolder.number\"");
            }
            ReadNumberField(*number, cellTemplate, entry, context);
        }
        if (const auto looks = value.Find("looks")) {
            // Looks depend on comparing a cube's number with the player's, which rules out walls
            // and the player cube itself.
            if (!BoardCellHasNumber(*kind) || *kind == BoardCellKind::Player) {
                host::DecodeContext::Segment inner(context, "looks");
                context.Fail(fmt::format("a {} cell has no number to compare with the player's", key));
            }
            entry.looks = ReadLooks(*looks, cellTemplate, context);
        }
        if (const auto tag = value.Find("tag")) {
            host::DecodeContext::Segment inner(context, "tag");
            // emplace creates the string that Decode fills. Without a "tag" member the optional
            // stays empty, which keeps "not given" apart from a tag given as empty text; the name
            // below works the same way.
            host::Codec<std::string>::Decode(*tag, entry.tag.emplace(), context);
        }
        if (const auto name = value.Find("name")) {
            host::DecodeContext::Segment inner(context, "name");
            host::Codec<std::string>::Decode(*name, entry.name.emplace(), context);
        }
        // Reached once the whole entry has passed its checks, so a faulty entry is never stored.
        // Kinds read before it in the same object have already been set by then.
        legend.Set(*kind, std::move(entry));
    });
}

}  // namespace NumberCubes
