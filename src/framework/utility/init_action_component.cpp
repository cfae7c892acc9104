/*
 * Runs a component's action from whichever of three lifecycle hooks matches its authored moment,
 * and reads that moment from JSON. The names come from EnumValueName, which the decoder also uses
 * for matching. The Codec specialisation has to stand ahead of any code that would instantiate it
 * for this enum, hence its place before Describe().
 */
#include "framework/utility/init_action_component.h"

#include <string>

#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::Utility {

std::string_view EnumValueName(ComponentInitEventType value) {
    switch (value) {
        case ComponentInitEventType::AtCreation: return "AtCreation";
        case ComponentInitEventType::AtEnable: return "AtEnable";
        case ComponentInitEventType::AtFirstFrame: return "AtFirstFrame";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

}  // namespace Lumfield::Ostrel::Common::Utility

// Authored data stores the moment as its integer value; its name is accepted too.
template <>
struct host::Codec<Lumfield::Ostrel::Common::Utility::ComponentInitEventType> {
    using Type = Lumfield::Ostrel::Common::Utility::ComponentInitEventType;
    // Decoding accepts just the values listed here, so a new moment needs an entry here, a name in
    // EnumValueName and a hook that acts on it.
    static constexpr Type kValues[] = {Type::AtCreation, Type::AtEnable, Type::AtFirstFrame};
    static constexpr bool kDecodesOnce = true;

    static std::string TypeName() { return "ComponentInitEventType"; }
    static void Decode(const JsonValue& value, Type& out, DecodeContext& context) {
        for (Type candidate : kValues) {
            // The type is checked before the value is read. Both 1 and "AtEnable" select AtEnable,
            // while 3 or "atenable" match nothing, leave `out` unchanged and are reported as a
            // wrong type.
            const bool byNumber = value.IsInteger() && value.GetInteger() == static_cast<std::int64_t>(candidate);
            const bool byName = value.IsString() && value.GetString() == EnumValueName(candidate);
            if (byNumber || byName) {
                out = candidate;
                return;
            }
        }
        context.WrongType(value, "0 (AtCreation), 1 (AtEnable) or 2 (AtFirstFrame)");
    }
    static std::string Dump(const Type& value) { return std::to_string(static_cast<int>(value)); }
};

namespace Lumfield::Ostrel::Common::Utility {

const host::TypeDescription& InitActionComponent::Describe() {
    static const host::TypeDescription type = host::DescribeType<InitActionComponent>("InitActionComponent")
                                                  .Field("actionTime", &InitActionComponent::actionTime)
                                                  .Build();
    return type;
}

// Each hook tests the moment by itself, so a subclass that overrides one must call the base
// version or lose the action at that moment.
void InitActionComponent::OnCreate() {
    if (actionTime == ComponentInitEventType::AtCreation) PerformAction();
}

void InitActionComponent::OnEnable() {
    if (actionTime == ComponentInitEventType::AtEnable) PerformAction();
}

void InitActionComponent::OnStart() {
    if (actionTime == ComponentInitEventType::AtFirstFrame) PerformAction();
}

}  // namespace Lumfield::Ostrel::Common::Utility
