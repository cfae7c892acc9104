/*
 * Copies the level's rule into the hint label once, when the label's component is created; nothing
 * refreshes it later.
 */
#include "game/panels/level_rule.h"

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

const LevelRule* LevelRuleLabel::FindRule() const {
    // The level's root is active whenever its menus are shown.
    return GetSceneObject().GetComponentInParent<LevelRule>(true);
}

void LevelRuleLabel::OnCreate() {
    // Checked before the rule is looked up, so a missing label is reported even in a level that
    // has no rule.
    host::TextLabel* shown = label.Get();
    if (!shown) {
        GetHost().Log().Error("LevelRuleLabel: " + ObjectName() + " has no label to show the level's rule in");
        return;
    }
    // A level without a rule is a normal case, so it is not logged.
    if (const LevelRule* rule = FindRule(); rule && !rule->Text().empty()) shown->SetText(rule->Text());
}

const host::TypeDescription& LevelRule::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<LevelRule>("LevelRule").Field("text", &LevelRule::text).Build();
    return type;
}

const host::TypeDescription& LevelRuleLabel::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<LevelRuleLabel>("LevelRuleLabel").Field("label", &LevelRuleLabel::label).Build();
    return type;
}

}  // namespace NumberCubes
