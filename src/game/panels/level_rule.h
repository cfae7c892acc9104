#pragma once

#include <string>

#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/ui/graphic.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// A level's own one-line rule, authored on the level's root object: the
// level that first brings in a kind of cube says what that cube does.
class LevelRule final : public host::Component {
public:
    // Authored: "text".
    static const host::TypeDescription& Describe();

    LevelRule() = default;
    explicit LevelRule(std::string text) : text(std::move(text)) {}

    const std::string& Text() const { return text; }

private:
    std::string text;
};

// Sits on the play menu: when the menu is first shown, its hint label
// takes the rule of the level it belongs to (the nearest LevelRule above
// it) in place of the general hint; without a rule, or with an empty one,
// the label keeps its authored text.
class LevelRuleLabel final : public host::Component {
public:
    // Authored: "label".
    static const host::TypeDescription& Describe();

    LevelRuleLabel() = default;
    explicit LevelRuleLabel(host::TextLabel* label) : label(label) {}

    // The rule above this object, or nullptr.
    const LevelRule* FindRule() const;

protected:
    void OnCreate() override;

private:
    host::Ref<host::TextLabel> label;
};

}  // namespace NumberCubes
