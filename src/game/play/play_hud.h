#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/levels/level_load_completed_event.h"
#include "game/levels/level_solver.h"
#include "game/play/board_advisor.h"
#include "host/core/connection.h"
#include "host/core/ref.h"
#include "host/found_component.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {
class Canvas;
class TypeDescription;
}  // namespace host

namespace NumberCubes {

class BoardCamera;
class PlayerPresenter;

// The play screen's own widgets, beside the play menu: the level line
// ("LVL 7 · Pecking order", the number by the end panels' rule) and the
// campaign progress ("7 of 25", or "SHUFFLED ROUND" once the levels come
// shuffled), a restart button (also key R) that reloads the level as the fail
// panel's retry does, a hint button that shows the next swipe of a shortest
// win from the board as it stands (a finger moving along the swipe over the
// player's cube), the words that say when no win is left (its advisor's
// verdict), and the moment that says every level is won when the first level
// past the campaign starts.
//
// It lays its widgets out every frame for the screen as it is: buttons at
// least `minimumButtonMillimetres` tall at the screen's density, texts and
// buttons in bands along the edges (top and bottom in portrait, the buttons
// in side columns in landscape), and tells the board camera to keep the
// board out of those bands.
class PlayHud final : public host::Component {
public:
    // Authored: the widgets below, "advisor" and "minimumButtonMillimetres".
    static const host::TypeDescription& Describe();

    // What the restart button and key R do: reloads the level through the
    // active loader, once the slide in play (if any) has ended; nothing once
    // the level is decided (its end panel takes over).
    void Restart();
    // What the hint button does.
    void ShowHint();

    // The swipe the finger shows, while it shows one.
    std::optional<SlideDirection> ShownHint() const { return _hintShown ? _hint : std::nullopt; }
    bool ShowsStuck() const;
    bool ShowsEnding() const { return _endingLeft > 0.0f; }
    host::Button* RestartButton() const { return restartButton.Get(); }
    host::Button* HintButton() const { return hintButton.Get(); }

    // Seconds the ending moment stays; seconds one pass of the finger takes.
    static constexpr float kEndingSeconds = 3.5f;
    static constexpr float kHintPassSeconds = 0.9f;
    static constexpr int kHintPasses = 3;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    using LevelLoadCompletedEvent = Lumfield::Ostrel::Common::LevelManagement::Events::LevelLoadCompletedEvent;

    PlayerPresenter* Presenter();
    bool Playing();
    void OnLevelLoaded(host::Object* sender, LevelLoadCompletedEvent e);
    void UpdateTexts();
    void Layout();
    void UpdateHint();
    void UpdateEnding();

    host::Ref<host::TextLabel> levelLabel;
    host::Ref<host::TextLabel> progressLabel;
    host::Ref<host::TextLabel> stuckLabel;
    host::Ref<host::Button> restartButton;
    host::Ref<host::Button> hintButton;
    host::Ref<host::RectTransform> hintFinger;
    host::Ref<host::TextLabel> hintArrow;
    host::Ref<host::SceneObject> ending;
    host::Ref<BoardAdvisor> advisor;
    float minimumButtonMillimetres = 9.0f;

    host::FoundComponent<PlayerPresenter> _presenter;
    host::FoundComponent<BoardCamera> _camera;
    // What the last layout was made for: a frame that changes none of it
    // leaves the widgets where they are.
    struct LayoutInputs {
        int screenWidth = 0;
        int screenHeight = 0;
        float dpi = 0.0f;
        float minimumButtonMillimetres = 0.0f;
        bool stuck = false;
        const BoardCamera* camera = nullptr;
        bool operator==(const LayoutInputs&) const = default;
    };
    std::optional<LayoutInputs> _laidOutFor;
    host::Connection _restartClicks;
    host::Connection _hintClicks;
    host::Connection _levelLoaded;
    bool _restartPending = false;
    bool _hintPending = false;
    bool _hintShown = false;
    float _hintTime = 0.0f;
    std::optional<SlideDirection> _hint;
    std::int32_t _hintSearch = -1;  // the advisor's search the hint was shown for
    float _endingLeft = 0.0f;
    std::int64_t _shownVirtualIndex = -2;
    // The level line is read again from the loader when a level has loaded
    // (or the HUD is enabled), not every frame.
    bool _textsStale = true;
    bool _shownRandomMode = false;
    float _time = 0.0f;
};

}  // namespace NumberCubes
