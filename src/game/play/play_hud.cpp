/*
 * Runs the play screen's widgets from one update: restart requests first, then button visibility,
 * texts, layout, the hint finger and the ending panel. Button presses and the level-loaded event
 * mostly set flags or timers that later updates act on, since a slide may be in play or the
 * advisor still searching. Playing() gates restart, hint and stuck words alike. Widgets are placed
 * in canvas units, while the camera's insets are in screen pixels, so the canvas scale factor
 * converts between them.
 */
#include "game/play/play_hud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/input/screen_density.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/player_presenter.h"
#include "game/view/board_camera.h"
#include "host/assets/describe.h"
#include "host/host.h"
#include "host/render/camera.h"
#include "host/ui/canvas.h"

namespace NumberCubes {

namespace {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;

// Canvas units (of the 1080 x 1920 reference).
constexpr float kMargin = 28.0f;
constexpr float kButtonHeight = 150.0f;
constexpr float kButtonWidth = 300.0f;
constexpr float kTopBand = 230.0f;  // the level line and the play menu's rule text
constexpr float kLevelLine = 80.0f;
constexpr float kStuckLine = 64.0f;
constexpr float kGap = 10.0f;
constexpr float kMillimetresPerInch = 25.4f;

// Pins the rect to a single anchor point. min and max are its corners measured from that point, so
// its size is max - min whatever the canvas size.
void Place(host::RectTransform* rect, host::Vec2 anchor, host::Vec2 min, host::Vec2 max) {
    if (!rect) return;
    rect->SetAnchors(anchor, anchor);
    rect->SetOffsets(min, max);
}
// Stretches with the canvas between two anchors: with anchors at x 0 and 1 and offsets 28 and -28,
// the rect is 56 units narrower than the canvas.
void Span(host::RectTransform* rect, host::Vec2 anchorMin, host::Vec2 anchorMax, host::Vec2 min, host::Vec2 max) {
    if (!rect) return;
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetOffsets(min, max);
}
// Gives null for an unassigned widget, which Place and Span accept, so a template may omit
// widgets.
template <class T>
host::RectTransform* RectOf(const host::Ref<T>& widget) {
    T* found = widget.Get();
    return found ? found->template GetComponent<host::RectTransform>() : nullptr;
}
// Called every frame, so it touches the object only when its state really changes.
void Show(host::SceneObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

const char* ArrowOf(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::Right: return "\u2192";
        case SlideDirection::Left: return "\u2190";
        case SlideDirection::Up: return "\u2191";
        case SlideDirection::Down: return "\u2193";
    }
    return "";
}

}  // namespace

PlayerPresenter* PlayHud::Presenter() { return _presenter.Get(GetHost()); }

// The level is on the board and undecided: the presenter stops at the verdict.
bool PlayHud::Playing() {
    PlayerPresenter* presenter = Presenter();
    return presenter && presenter->IsActiveAndEnabled();
}

bool PlayHud::ShowsStuck() const {
    const BoardAdvisor* known = advisor.Get();
    return known && known->Current() == BoardAdvisor::Verdict::Stuck;
}

void PlayHud::OnEnable() {
    // The click handlers capture this, so OnDisable has to disconnect them; enabling again
    // connects them anew.
    if (host::Button* button = restartButton.Get()) _restartClicks = button->OnClick().Connect([this] { Restart(); });
    if (host::Button* button = hintButton.Get()) _hintClicks = button->OnClick().Connect([this] { ShowHint(); });
    _levelLoaded = EventBus<LevelLoadCompletedEvent>::Connect(MakeListener<&PlayHud::OnLevelLoaded>(this));
    // Before the first frame's input: a press then already meets the buttons
    // where they are drawn, not where the template left them.
    _laidOutFor.reset();
    _textsStale = true;
    Layout();
}

void PlayHud::OnDisable() {
    _restartClicks.Disconnect();
    _hintClicks.Disconnect();
    _levelLoaded.Disconnect();
}

// Virtual indices count from 0: with 25 campaign levels, 0 to 24 are the campaign and 25 is the
// first level past it. A reload of that level is excluded, so a retry does not start the ending
// again.
void PlayHud::OnLevelLoaded(host::Object*, LevelLoadCompletedEvent e) {
    _textsStale = true;
    const LM::Databases::ILevelDatabase* database = LM::LevelServiceLocator::Instance().ActiveDatabase();
    // The first level past the campaign's last one: every level has been won.
    if (!e.IsReload() && database && e.VirtualLevelIndexAfterLoad() == database->LevelCount())
        _endingLeft = kEndingSeconds;
}

// Ends in one of three ways: ignored when the level is decided, postponed while a slide executes,
// or passed to the loader. OnUpdate calls it again for a postponed request, so the checks are
// repeated at that time.
void PlayHud::Restart() {
    if (!Playing()) return;
    if (Presenter()->GetInvoker().Executing()) {
        _restartPending = true;  // a slide is half played: the reload follows it
        return;
    }
    _restartPending = false;
    LM::Loaders::ILevelLoader* loader = LM::LevelServiceLocator::Instance().ActiveLoader();
    if (!loader) {
        GetHost().Log().Error("PlayHud: no level loader is registered; add one to the module registry");
        return;
    }
    // A load already under way is left to finish; the press is dropped, not queued.
    if (loader->IsLoading()) return;
    GetHost().Log().Info("PlayHud: restart");
    loader->ReloadCurrentLevel();
}

// Only records the wish. UpdateHint answers it when the advisor has a verdict, so a press during a
// slide or a search is not lost.
void PlayHud::ShowHint() {
    if (Playing()) _hintPending = true;
}

void PlayHud::OnUpdate() {
    _time += GetHost().Time().UnscaledDeltaTime();
    const bool playing = Playing();
    if (playing && GetHost().Input().KeyWentDown(host::Key::R)) Restart();
    if (_restartPending) {
        // A postponed restart lapses if the level was decided by the slide it waited for.
        if (!playing) _restartPending = false;
        else if (!Presenter()->GetInvoker().Executing()) Restart();
    }
    Show(restartButton.Get() ? &restartButton->GetSceneObject() : nullptr, playing);
    Show(hintButton.Get() ? &hintButton->GetSceneObject() : nullptr, playing);
    UpdateTexts();
    Layout();
    UpdateHint();
    UpdateEnding();
}

void PlayHud::UpdateTexts() {
    if (!_textsStale) return;
    const LM::Loaders::ILevelLoader* loader = LM::LevelServiceLocator::Instance().ActiveLoader();
    const LM::Databases::ILevelDatabase* database = LM::LevelServiceLocator::Instance().ActiveDatabase();
    // The texts stay stale until both services are registered, so the next frame tries again.
    if (!loader || !database) return;
    _textsStale = false;
    const std::int64_t virtualIndex = loader->VirtualCurrentLevelIndex();
    const bool random = loader->IsInRandomLevelMode();
    // A reload keeps the same index and mode, so the labels are left as they are.
    if (virtualIndex == _shownVirtualIndex && random == _shownRandomMode) return;
    _shownVirtualIndex = virtualIndex;
    _shownRandomMode = random;
    // The level's name is its root object's, the template's.
    const std::string& name = GetTransform().Root().Owner().Name();
    if (host::TextLabel* label = levelLabel.Get())
        label->SetText(fmt::format("LVL {} \u00b7 {}", virtualIndex + 1, name));
    if (host::TextLabel* label = progressLabel.Get())
        label->SetText(random ? std::string("SHUFFLED ROUND")
                              : fmt::format("{} of {}", loader->CurrentLevelIndex() + 1, database->LevelCount()));
}

// Works in canvas units, whose size in pixels is the canvas scale factor. Sizes are settled first,
// then the corner buttons and top texts, and last the stuck words and camera insets, which depend
// on the button size and orientation.
void PlayHud::Layout() {
    const host::Screen& screen = GetHost().Input().GetScreen();
    const bool stuck = Playing() && ShowsStuck();
    BoardCamera* camera = _camera.Get(GetHost());
    const LayoutInputs inputs{screen.Width(), screen.Height(), screen.Dpi(), minimumButtonMillimetres, stuck, camera};
    if (_laidOutFor == inputs) return;
    const host::Canvas* canvas = GetComponent<host::Canvas>();
    if (!canvas) return;
    // Recorded only once a canvas is found; before that, each call tries the layout again.
    _laidOutFor = inputs;
    // The floor keeps the divisions by scale below from dividing by zero.
    const float scale = std::max(canvas->ScaleFactor(), 1e-4f);
    const host::Vec2 size = canvas->CanvasRect().Size();
    const float dpi = Lumfield::Ostrel::Common::Input::UsableScreenDensity(screen.Dpi());
    // Millimetres to inches, to pixels, to canvas units: 9 mm at a density of 480 and a scale of
    // 0.8 is about 213 units, which beats the default height of 150. At a density of 320 it is
    // about 142, and 150 stands.
    const float minimum = minimumButtonMillimetres / kMillimetresPerInch * dpi / scale;
    const bool landscape = size.x > size.y;

    float height = std::max(kButtonHeight, minimum);
    float width = std::max(kButtonWidth, height);
    // Two buttons side by side always fit the window.
    width = std::min(width, std::max((size.x - 3.0f * kMargin) * 0.5f, 1.0f));
    // The caps come after the minimum and so win over it: on a very small window the buttons fit
    // rather than keep their physical size.
    height = std::min(height, std::max(size.y / 3.0f, 1.0f));

    Place(RectOf(restartButton), {0.0f, 0.0f}, {kMargin, kMargin}, {kMargin + width, kMargin + height});
    // Anchored to the right edge, so its x offsets are negative: the mirror image of the restart
    // button.
    Place(RectOf(hintButton), {1.0f, 0.0f}, {-kMargin - width, kMargin}, {-kMargin, kMargin + height});
    const host::Vec2 top(-kMargin, -kGap);
    Span(RectOf(levelLabel), {0.0f, 1.0f}, {1.0f, 1.0f}, {kMargin, -kLevelLine}, top);
    Span(RectOf(progressLabel), {0.0f, 1.0f}, {1.0f, 1.0f}, {kMargin, -kLevelLine}, top);

    BoardCamera::ScreenInsets insets;
    insets.top = kTopBand * scale;
    // A button and a margin on both its sides: 300 + 56 = 356 units. The stuck words and the board
    // both start beyond it.
    const float column = width + 2.0f * kMargin;
    if (landscape) {
        // Buttons in the bottom corners, the board between them.
        Span(RectOf(stuckLabel), {0.0f, 0.0f}, {1.0f, 0.0f}, {column, kMargin}, {-column, kMargin + kStuckLine});
        insets.left = insets.right = column * scale;
        insets.bottom = (kMargin + kStuckLine + kGap) * scale;
    } else {
        // In portrait the words sit above the buttons: with a height of 150, above is 188, the
        // words reach 252 and the board is kept out of the lowest 262 units.
        const float above = kMargin + height + kGap;
        Span(RectOf(stuckLabel), {0.0f, 0.0f}, {1.0f, 0.0f}, {kMargin, above}, {-kMargin, above + kStuckLine});
        insets.bottom = (above + kStuckLine + kGap) * scale;
    }
    if (host::TextLabel* label = stuckLabel.Get()) {
        Show(&label->GetSceneObject(), stuck);
        if (stuck)
            label->SetText(landscape ? "\u2190 No win is left from here: RESTART"
                                     : "\u2193 No win is left from here: RESTART");
    }
    if (camera) camera->SetScreenInsets(insets);
}

// First ends a hint that no longer applies, then answers a pending request from the advisor's
// verdict, and last draws the finger for the current moment of its pass.
void PlayHud::UpdateHint() {
    BoardAdvisor* known = advisor.Get();
    PlayerPresenter* presenter = Presenter();
    const bool playing = Playing();
    // A hint belongs to one search: a slide, a newer search or the end of three passes (2.7
    // seconds) hides it. Testing playing first matters, as presenter may be null when it is false.
    if (_hintShown && (!playing || presenter->GetInvoker().Executing() || !known ||
                       known->SearchesStarted() != _hintSearch || _hintTime >= kHintPasses * kHintPassSeconds))
        _hintShown = false;
    if (!playing) _hintPending = false;
    if (_hintPending && known) {
        switch (known->Current()) {
            case BoardAdvisor::Verdict::Winnable:
                _hint = known->NextSwipe();
                _hintShown = _hint.has_value();
                _hintSearch = known->SearchesStarted();
                _hintTime = 0.0f;
                _hintPending = false;
                if (_hint) GetHost().Log().Info(fmt::format("PlayHud: hint: swipe {}", DirectionLetter(*_hint)));
                break;
            case BoardAdvisor::Verdict::Stuck:  // the stuck words say it
            case BoardAdvisor::Verdict::Undecided: _hintPending = false; break;
            // No answer yet: the request stays pending and is looked at again next frame.
            case BoardAdvisor::Verdict::Waiting:
            case BoardAdvisor::Verdict::Searching: break;
        }
    }
    host::RectTransform* finger = hintFinger.Get();
    if (!finger) return;
    const host::Camera* camera = _hintShown ? host::Camera::Main(GetHost()) : nullptr;
    const host::SceneObject* player = camera ? GetHost().FindWithTag(GameConfig::Instance().PlayerTag) : nullptr;
    // The hint's clock runs only on frames that draw the finger, so a missing camera or player
    // does not use up its passes.
    const bool shown = _hintShown && camera && player;
    Show(&finger->GetSceneObject(), shown);
    if (!shown) return;
    _hintTime += GetHost().Time().UnscaledDeltaTime();
    const host::Canvas* canvas = GetComponent<host::Canvas>();
    const float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-4f) : 1.0f;
    const host::Vec3 at = player->GetTransform().Position();
    // Projecting the cube's position and the point one cell further along the swipe gives the
    // cell's length and direction on screen, so the finger follows the camera's current view.
    const host::Vec3 step(static_cast<float>(DirectionDx(*_hint)), static_cast<float>(DirectionDy(*_hint)), 0.0f);
    const host::Vec3 from = camera->WorldToScreenPoint(at);
    const host::Vec3 to = camera->WorldToScreenPoint(at + step);
    const host::Vec2 cell = (host::Vec2(to) - host::Vec2(from)) / scale;
    const float pass = std::fmod(_hintTime, kHintPassSeconds) / kHintPassSeconds;
    // Fast at first, slowing towards the end: halfway through a pass eased is 0.75, which puts the
    // finger 1.2 cells from the cube out of the full 1.6.
    const float eased = 1.0f - (1.0f - pass) * (1.0f - pass);
    const host::Vec2 centre = host::Vec2(from) / scale + cell * (1.6f * eased);
    // Seven tenths of a cell, within limits: a cell of 200 units gives 140, one of 50 gives the
    // lower limit of 60.
    const float side = std::clamp(glm::length(cell) * 0.7f, 60.0f, 240.0f);
    Place(finger, {0.0f, 0.0f}, centre - host::Vec2(side * 0.5f), centre + host::Vec2(side * 0.5f));
    if (host::Image* image = finger->GetComponent<host::Image>()) {
        host::Color color = image->GetColor();
        // Fades along the pass from 0.9 to 0.36, so the jump back to the cube is less marked.
        color.a = 0.9f * (1.0f - 0.6f * pass);
        image->SetColor(color);
    }
    if (host::TextLabel* arrow = hintArrow.Get()) {
        arrow->SetText(ArrowOf(*_hint));
        arrow->SetFontSize(side * 0.7f);
    }
}

// Counts down the time that OnLevelLoaded set. The panel is hidden on the frame the count reaches
// zero, and also on frames when no ending is due.
void PlayHud::UpdateEnding() {
    host::SceneObject* panel = ending.Get();
    if (_endingLeft > 0.0f) _endingLeft -= GetHost().Time().UnscaledDeltaTime();
    const bool shown = _endingLeft > 0.0f;
    Show(panel, shown);
    if (!shown || !panel) return;
    // In quickly, out slowly.
    const float since = kEndingSeconds - _endingLeft;
    // The smaller ramp wins: 0.15 seconds after the start alpha is 0.5, it holds at 1 in the
    // middle, and with 0.3 seconds left it is 0.5 again.
    const float alpha = std::clamp(std::min(since / 0.3f, _endingLeft / 0.6f), 0.0f, 1.0f);
    if (host::CanvasGroup* group = panel->GetComponent<host::CanvasGroup>()) group->SetAlpha(alpha);
}

const host::TypeDescription& PlayHud::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<PlayHud>("PlayHud")
            .Field("levelLabel", &PlayHud::levelLabel)
            .Field("progressLabel", &PlayHud::progressLabel)
            .Field("stuckLabel", &PlayHud::stuckLabel)
            .Field("restartButton", &PlayHud::restartButton)
            .Field("hintButton", &PlayHud::hintButton)
            .Field("hintFinger", &PlayHud::hintFinger)
            .Field("hintArrow", &PlayHud::hintArrow)
            .Field("ending", &PlayHud::ending)
            .Field("advisor", &PlayHud::advisor)
            .Field("minimumButtonMillimetres", &PlayHud::minimumButtonMillimetres)
            .Build();
    return type;
}

}  // namespace NumberCubes
