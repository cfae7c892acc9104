/*
 * Keeps a cube's number and writes it into a text label through an authored format. The text is
 * written when the component is created and again on each SetNumber, both through
 * UpdateNumberLabel. Without a label the number is still stored and nothing is shown.
 */
#include "game/gameplay/number_holder.h"
#include "host/assets/describe.h"

#include <fmt/format.h>

#include "host/host.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

NumberHolder::NumberHolder(std::uint32_t number, host::TextLabel* numberLabel, std::string format)
    : number(number), format(std::move(format)), numberLabel(numberLabel) {}

void NumberHolder::SetNumber(std::uint32_t value) {
    number = value;
    UpdateNumberLabel();
}

void NumberHolder::Reset() {
    // Only the reference changes; the new label's text waits for the next UpdateNumberLabel.
    numberLabel = host::Ref<host::TextLabel>(GetSceneObject().GetComponentInChildren<host::TextLabel>(true));
}

void NumberHolder::OnCreate() { UpdateNumberLabel(); }

void NumberHolder::UpdateNumberLabel() {
    host::TextLabel* label = numberLabel.Get();
    if (!label) return;
    try {
        // The format is known only at run time, so a bad one throws here: 8 with "x{0}" shows
        // "x8", but "{1}" has no argument and falls back to "8". The stored field is read, not the
        // virtual Number().
        label->SetText(fmt::format(fmt::runtime(format), number));
    } catch (const fmt::format_error& e) {
        // Authored content: show the number rather than nothing.
        GetHost().Log().Warning("NumberHolder: the format \"" + format + "\" of " + ObjectName() +
                                   " is not usable (" + e.what() + "); showing the plain number");
        label->SetText(fmt::format("{}", number));
    }
}

const host::TypeDescription& NumberHolder::Describe() {
    static const host::TypeDescription type = host::DescribeType<NumberHolder>("NumberHolder")
                                                  .Field("number", &NumberHolder::number)
                                                  .Field("format", &NumberHolder::format)
                                                  .Field("numberLabel", &NumberHolder::numberLabel)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
