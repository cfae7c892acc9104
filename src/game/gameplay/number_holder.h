#pragma once

#include <cstdint>
#include <string>

#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/ui/graphic.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// The number a cube shows, kept in step with the cube's text label.
class NumberHolder : public host::Component {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    NumberHolder() = default;
    // As authored: the starting number, the label that shows it and the
    // label's format text (the number is argument 0, e.g. "x{0}").
    explicit NumberHolder(std::uint32_t number, host::TextLabel* numberLabel = nullptr, std::string format = "{0}");

    virtual std::uint32_t Number() const { return number; }
    // Stores the number, then refreshes the label.
    virtual void SetNumber(std::uint32_t value);

    const std::string& Format() const { return format; }
    host::TextLabel* NumberLabel() const { return numberLabel.Get(); }

    // What the authoring tool does when the component is added or reset:
    // the label becomes the first text label on this object or below it.
    void Reset();

protected:
    // Shows the authored number through the authored format.
    void OnCreate() override;
    void UpdateNumberLabel();

private:
    std::uint32_t number = 0;
    std::string format = "{0}";
    host::Ref<host::TextLabel> numberLabel;
};

}  // namespace NumberCubes
