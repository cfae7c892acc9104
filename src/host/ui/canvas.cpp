/*
 * Sizes a canvas against the screen, fades subtrees of scene objects and lists touch raycasters
 * with the input system. Canvas derives its scale on each call from the current screen, so nothing
 * cached can go stale. CanvasGroup reports changes through NoteDrawChange, while opacity is
 * multiplied up the parent chain on request.
 */
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/ui/graphic.h"

namespace host {

float Canvas::ScaleFactor() const {
    const Screen& screen = GetHost().Input().GetScreen();
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f) return 1.0f;
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give log2 values 1 and -1, hence scale 1, where a plain average would
    // give 1.25.
    const float byWidth = std::log2(static_cast<float>(screen.Width()) / referenceResolution_.x);
    const float byHeight = std::log2(static_cast<float>(screen.Height()) / referenceResolution_.y);
    const float match = std::clamp(match_, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Rect Canvas::CanvasRect() const {
    const Screen& screen = GetHost().Input().GetScreen();
    return {Vec2(0.0f), Vec2(static_cast<float>(screen.Width()), static_cast<float>(screen.Height())) / ScaleFactor()};
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN is caught first because clamp would pass it through, and it would then never equal the
    // stored alpha.
    const float clamped = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    if (clamped == alpha_) return;
    alpha_ = clamped;
    NoteDrawChange(*this, DrawnState::Labels);
}

void CanvasGroup::OnCreate() {
    NoteDrawChange(*this, DrawnState::CanvasGroups);
    // Brings an alpha set directly through the described field into [0, 1]; a value already in
    // range returns early.
    SetAlpha(alpha_);
}

void CanvasGroup::OnDestroy() { NoteDrawChange(*this, DrawnState::CanvasGroups); }

void CanvasGroup::OnEnable() { NoteDrawChange(*this, DrawnState::Labels); }

void CanvasGroup::OnDisable() { NoteDrawChange(*this, DrawnState::Labels); }

// Starts at the object itself, so nested enabled groups of 0.5 and 0.5 give 0.25; disabled groups
// count as 1.
float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const CanvasGroup* group = o->GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha *= group->Alpha();
    return alpha;
}

TouchRaycaster::~TouchRaycaster() {
    // The list holds raw pointers, so an entry still present must go before this object does.
    if (input_) InputSystem::Unlist(input_->raycasters_, *this);
}

void TouchRaycaster::OnEnable() {
    // Non-null input_ means already listed; a second entry is refused.
    if (input_) return;
    input_ = &GetHost().Input();
    input_->raycasters_.push_back(this);
}

void TouchRaycaster::OnDisable() {
    if (input_) InputSystem::Unlist(input_->raycasters_, *this);
    input_ = nullptr;
}

const TypeDescription& Canvas::Describe() {
    static const TypeDescription type = DescribeType<Canvas>("Canvas")
                                            .Field("sortingOrder", &Canvas::sortingOrder_)
                                            .Field("referenceResolution", &Canvas::referenceResolution_)
                                            .Field("matchWidthOrHeight", &Canvas::match_)
                                            .Build();
    return type;
}

const TypeDescription& CanvasGroup::Describe() {
    static const TypeDescription type = DescribeType<CanvasGroup>("CanvasGroup")
                                            .Field("alpha", &CanvasGroup::alpha_)
                                            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
                                            .Operation("SetAlpha", &CanvasGroup::SetAlpha)
                                            .Build();
    return type;
}

const TypeDescription& TouchRaycaster::Describe() {
    static const TypeDescription type = DescribeType<TouchRaycaster>("TouchRaycaster").Build();
    return type;
}

}  // namespace host
