#pragma once

#include "host/math.h"
#include "host/render/draw_changes.h"
#include "host/scene/component.h"
#include "host/ui/rect.h"
#include "host/ui/ui_lists.h"

namespace host {

class InputSystem;
class TypeDescription;

// The root of a screen-space user interface: its widgets are laid out in
// canvas units of a reference resolution, scaled to the screen, and drawn
// over the world. Canvases with a higher sorting order are drawn (and take
// touches) above lower ones; equal orders follow the scene order, later on
// top. A canvas below another canvas is a canvas of its own. Text in the
// world (labels on objects) needs no canvas: see TextLabel.
//
// The canvas's enabled flag is its component's: a disabled canvas draws
// nothing and takes no touches. Its making and destroying is noted in
// DrawnState::Canvases (host/render/draw_changes.h): a cache of which canvas
// stands above an object may then be stale.
class Canvas final : public Component {
public:
    using FrameListsJoined = JoinsFrameLists<CanvasList>;
    // Authored: "sortingOrder", "referenceResolution", "matchWidthOrHeight".
    static const TypeDescription& Describe();

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Default 1080 x 1920 (portrait).
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
    // How the scale follows the screen: 0 by width, 1 by height, between
    // them a blend (in log space, so a screen twice as wide and half as high
    // gives a scale of 1 at 0.5). Default 0.5.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The whole screen in canvas units, origin bottom-left.
    Rect CanvasRect() const;

protected:
    void OnCreate() override { NoteDrawChange(*this, DrawnState::Canvases); }
    void OnDestroy() override { NoteDrawChange(*this, DrawnState::Canvases); }

private:
    int sortingOrder_ = 0;
    Vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.5f;
};

// One opacity for every widget below it (multiplied through nested groups),
// and whether those widgets take touches at all. Its opacity and enabling are
// noted in DrawnState::Labels, its making and destroying in
// DrawnState::CanvasGroups.
class CanvasGroup final : public Component {
public:
    // Authored: "alpha", "blocksRaycasts".
    static const TypeDescription& Describe();

    // Opacity, 0 to 1 (values outside are clamped).
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // The product of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const SceneObject& object);

protected:
    // An authored opacity is clamped as SetAlpha clamps.
    void OnCreate() override;
    void OnDestroy() override;
    // The labels below it show another opacity.
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
};

// Lets the widgets of the canvas on the same object take touches, while
// enabled. Without one (or with it disabled) touches pass through the canvas.
// It lists itself with the host's event system while enabled.
class TouchRaycaster final : public Component {
public:
    // No authored fields.
    static const TypeDescription& Describe();
    ~TouchRaycaster() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class InputSystem;
    InputSystem* input_ = nullptr;  // set while listed
};

}  // namespace host
