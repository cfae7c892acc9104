#include "game/levels/board_legend.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/assets/codecs.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"

namespace NumberCubes {

namespace {

constexpr std::array<std::string_view, 4> kEntryKeys{"template", "number", "tag", "name"};
constexpr std::array<BoardCellKind, 5> kLegendKinds{BoardCellKind::Wall, BoardCellKind::Player, BoardCellKind::Adder,
                                                    BoardCellKind::Multiplier, BoardCellKind::Divider};

std::optional<BoardCellKind> LegendKind(std::string_view name) {
    for (BoardCellKind kind : kLegendKinds)
        if (BoardCellKindName(kind) == name) return kind;
    return std::nullopt;
}

void ReadFile(BoardLegend& legend, const host::JsonValue& document, host::DecodeContext& context) {
    BoardLegend::Read(legend, document, context, true);
}

// The entry's template: loaded, and complete (a template still being read
// is one that includes, through its board, this very legend).
const host::Template& ReadTemplate(const host::JsonValue& entry, host::DecodeContext& context) {
    host::DecodeContext::Segment segment(context, "template");
    const auto path = entry.Find("template");
    if (!path || !path->IsString()) context.Fail("a legend entry needs the path of its object template");
    host::Asset& asset = context.LoadAsset(path->GetString());
    const auto* found = dynamic_cast<const host::Template*>(&asset);
    if (!found)
        context.Fail(fmt::format("'{}' is a {} asset, not a Template", asset.AssetPath(), context.Types().KindOf(asset)));
    if (!found->IsComplete()) context.Fail(fmt::format("include cycle: '{}' is still being read", found->AssetPath()));
    return *found;
}

// "Kind.field" of a component on the template's root.
void ReadNumberField(const host::JsonValue& number, const host::Template& cellTemplate, BoardLegend::Entry& entry,
                     host::DecodeContext& context) {
    host::DecodeContext::Segment segment(context, "number");
    if (!number.IsString()) context.Fail("name the field that receives the cell's number, e.g. \"NumberHolder.number\"");
    const std::string& text = number.GetString();
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        context.Fail(fmt::format("'{}' is not \"Kind.field\"", text));
    entry.numberKind = text.substr(0, dot);
    entry.numberField = text.substr(dot + 1);
    const host::TypeDescription* holder = cellTemplate.RootComponentOfKind(entry.numberKind);
    if (!holder)
        context.Fail(fmt::format("the root of '{}' has no {} component", cellTemplate.AssetPath(), entry.numberKind));
    if (!holder->FindField(entry.numberField))
        context.Fail(fmt::format("{} has no field '{}' (its fields: {})", holder->Kind(), entry.numberField,
                                 holder->FieldNames()));
}

}  // namespace

const host::TypeDescription& BoardLegend::Describe() {
    static const host::TypeDescription type = host::DescribeType<BoardLegend>("BoardLegend").Reader(&ReadFile).Build();
    return type;
}

const BoardLegend::Entry* BoardLegend::For(BoardCellKind kind) const {
    const auto& entry = entries_.at(static_cast<std::size_t>(kind));
    return entry ? &*entry : nullptr;
}

void BoardLegend::Set(BoardCellKind kind, Entry entry) { entries_.at(static_cast<std::size_t>(kind)) = std::move(entry); }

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
        const host::Template& cellTemplate = ReadTemplate(value, context);
        entry.cellTemplate = host::Ref<host::Template>(const_cast<host::Template*>(&cellTemplate));
        const auto number = value.Find("number");
        if (!BoardCellHasNumber(*kind) && number) {
            host::DecodeContext::Segment inner(context, "number");
            context.Fail(fmt::format("a {} cell has no number", key));
        }
        if (BoardCellHasNumber(*kind)) {
            if (!number) {
                host::DecodeContext::Segment inner(context, "number");
                context.Fail("name the field that receives the cell's number, e.g. \"NumberHolder.number\"");
            }
            ReadNumberField(*number, cellTemplate, entry, context);
        }
        if (const auto tag = value.Find("tag")) {
            host::DecodeContext::Segment inner(context, "tag");
            host::Codec<std::string>::Decode(*tag, entry.tag.emplace(), context);
        }
        if (const auto name = value.Find("name")) {
            host::DecodeContext::Segment inner(context, "name");
            host::Codec<std::string>::Decode(*name, entry.name.emplace(), context);
        }
        legend.Set(*kind, std::move(entry));
    });
}

}  // namespace NumberCubes
