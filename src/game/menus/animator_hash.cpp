#include "game/menus/animator_hash.h"

#include "host/animation/animator.h"

namespace MenuSystem {

AnimatorHash AnimatorHash::OfName(std::string_view name) { return AnimatorHash(host::Animator::StringToHash(name)); }

}  // namespace MenuSystem

void host::Codec<MenuSystem::AnimatorHash>::Decode(const JsonValue& value, MenuSystem::AnimatorHash& out,
                                                   DecodeContext& context) {
    if (value.IsString()) {
        if (value.GetString().empty()) context.WrongType(value, "a state or trigger name, or its hash");
        out = MenuSystem::AnimatorHash::OfName(value.GetString());
        return;
    }
    std::int32_t hash = 0;
    Codec<std::int32_t>::Decode(value, hash, context);
    out = MenuSystem::AnimatorHash(hash);
}
