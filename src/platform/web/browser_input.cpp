/*
 * Turns the browser's touch, mouse and key events into calls on the host's input system. The
 * constructor registers callbacks that carry this object as their user data; they unpack each
 * event and hand it to Touch, Mouse or Key. Touch and Mouse convert canvas positions to drawable
 * pixels and track what is held, so that presses and releases stay paired. Key sends host keys on
 * at once but only queues swipes, which Step then plays. The object must stay at the same address
 * until its destructor removes the callbacks.
 */
#include "platform/web/browser_input.h"

#include <algorithm>
#include <cstring>

#include <emscripten/html5.h>

#include "host/input/input_system.h"
#include "platform/input/pointer_ids.h"
#include "platform/web/web_canvas.h"

namespace platform::web {

namespace {

BrowserInput::Phase TouchPhase(int eventType) {
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: return BrowserInput::Phase::Down;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: return BrowserInput::Phase::Move;
        default: return BrowserInput::Phase::Up;  // end and cancel
    }
}

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds touches that did not change. Without this check, lifting one finger
        // would lift the others still on the canvas.
        if (!touch.isChanged) continue;
        input.Touch(TouchPhase(eventType), touch.identifier,
                    {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)});
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made of it
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    const bool buttonEvent = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN || eventType == EMSCRIPTEN_EVENT_MOUSEUP;
    // Only the left button acts as a pointer. The button field is checked for presses and releases
    // alone, since a move or a leave is not about a particular button.
    if (buttonEvent && event->button != 0) return EM_FALSE;
    // Leaving the canvas lifts the button: its coordinates end there.
    const bool up = eventType == EMSCRIPTEN_EVENT_MOUSEUP || eventType == EMSCRIPTEN_EVENT_MOUSELEAVE;
    const BrowserInput::Phase phase = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? BrowserInput::Phase::Down
                                      : up                                    ? BrowserInput::Phase::Up
                                                                              : BrowserInput::Phase::Move;
    input.Mouse(phase, {static_cast<float>(event->targetX), static_cast<float>(event->targetY)});
    // True makes Emscripten cancel the browser's default action; among mouse events, only the left
    // press does so.
    return eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void* self) {
    // Keys that are recognised are kept from the page, so Space and the arrows do not scroll it;
    // the rest keep their usual browser meaning.
    return static_cast<BrowserInput*>(self)->Key(event->code, event->repeat) ? EM_TRUE : EM_FALSE;
}

}  // namespace

BrowserInput::BrowserInput(host::InputSystem& input, const WebCanvas& canvas)
    : input_(input), canvas_(canvas), keys_(input::kKeyboardSwipePointerId) {
    const char* target = canvas_.Selector().c_str();
    emscripten_set_touchstart_callback(target, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(target, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(target, this, EM_FALSE, OnMouse);
    // Moves and the release are followed on the canvas, whose coordinates
    // the events carry; leaving it counts as a release.
    emscripten_set_mousemove_callback(target, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(target, this, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(target, this, EM_FALSE, OnMouse);
    // Listening on the window means the canvas does not need the keyboard focus. No keyup is
    // needed, because both host keys and swipes act on the press alone.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
}

// A null callback removes a handler. Each registration in the constructor needs its match here, or
// the browser would go on calling with a pointer to a destroyed object.
BrowserInput::~BrowserInput() {
    const char* target = canvas_.Selector().c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseleave_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

// Both canvas sizes are asked for at each conversion, so nothing has to be updated here when the
// canvas is resized.
host::Vec2 BrowserInput::ToPixels(host::Vec2 css) const {
    return CssToPixels(css, canvas_.CssSize(), canvas_.DrawableSize());
}

// Picks the lowest id not in use, so ids are reused once lifted: if the first and third are held,
// a new finger gets the second. The loop ends because only finitely many fingers are held.
int BrowserInput::FreeFingerPointer() const {
    for (int pointer = input::kFirstFingerPointerId;; ++pointer) {
        const bool taken =
            std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == pointer; });
        if (!taken) return pointer;
    }
}

void BrowserInput::Touch(Phase phase, long identifier, host::Vec2 css) {
    const host::Vec2 at = ToPixels(css);
    auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == identifier; });
    if (phase == Phase::Down) {
        // A start for an identifier still held is treated as a move; a second press would leave
        // two pointers for one finger.
        if (finger != fingers_.end()) {
            finger->position = at;
            input_.MovePointer(finger->pointer, at);
        } else {
            fingers_.push_back({identifier, FreeFingerPointer(), at});
            // Read back through the vector, since the push_back may have moved its storage and
            // invalidated the iterator found above.
            input_.PressPointer(fingers_.back().pointer, at);
        }
        return;
    }
    // A move or end without a recorded start, such as one arriving after ReleaseAll, has no
    // pointer to act on and is dropped.
    if (finger == fingers_.end()) return;
    finger->position = at;
    if (phase == Phase::Move) {
        input_.MovePointer(finger->pointer, at);
    } else {
        // Released before the erase, because the entry still supplies the pointer id.
        input_.ReleasePointer(finger->pointer, at);
        fingers_.erase(finger);
    }
}

void BrowserInput::Mouse(Phase phase, host::Vec2 css) {
    // Stored even for events that report nothing, so that ReleaseAll can lift the button where the
    // mouse was last seen.
    mousePosition_ = ToPixels(css);
    if (phase == Phase::Move) {
        // Moves with no button held are not reported to the host.
        if (mouseHeld_) input_.MovePointer(input::kMousePointerId, mousePosition_);
        return;
    }
    const bool down = phase == Phase::Down;
    // Leaving the canvas arrives as Up even when the button is not held, and a mouseup may follow
    // ReleaseAll. Both already match the recorded state and stop here, so the host gets no second
    // release.
    if (down == mouseHeld_) return;
    mouseHeld_ = down;
    if (down) input_.PressPointer(input::kMousePointerId, mousePosition_);
    else input_.ReleasePointer(input::kMousePointerId, mousePosition_);
}

bool BrowserInput::Key(const char* code, bool repeat) {
    // The keys the panels and the play screen answer, as on the desktop.
    static constexpr struct {
        const char* code;
        host::Key key;
    } kHostKeys[] = {{"Enter", host::Key::Enter},
                     {"NumpadEnter", host::Key::Enter},
                     {"Space", host::Key::Space},
                     {"KeyR", host::Key::R}};
    for (const auto& hostKey : kHostKeys) {
        if (std::strcmp(code, hostKey.code)) continue;
        // A repeat sends no new press but still returns true, so the page does not react to a held
        // key either.
        if (!repeat) input_.PressKey(hostKey.key);
        return true;
    }
    host::Vec2 direction(0.0f);
    // Codes name a key by its place, whatever the keyboard's layout.
    if (!std::strcmp(code, "ArrowUp") || !std::strcmp(code, "KeyW")) direction = {0.0f, 1.0f};
    else if (!std::strcmp(code, "ArrowDown") || !std::strcmp(code, "KeyS")) direction = {0.0f, -1.0f};
    else if (!std::strcmp(code, "ArrowLeft") || !std::strcmp(code, "KeyA")) direction = {-1.0f, 0.0f};
    else if (!std::strcmp(code, "ArrowRight") || !std::strcmp(code, "KeyD")) direction = {1.0f, 0.0f};
    else return false;
    // One swipe for each press, however long the key is held.
    if (!repeat) keys_.Queue(direction);
    return true;
}

// The current drawable size and the caller's density go in with each call, so a gesture follows
// the canvas as it is now.
void BrowserInput::Step(float dpi) { keys_.Step(input_, canvas_.DrawableSize(), dpi); }

// Clearing the records makes later end events for these touches harmless; a finger that is still
// down does nothing until it starts a new touch. Queued keyboard swipes are not touched here.
void BrowserInput::ReleaseAll() {
    for (const Finger& finger : fingers_) input_.ReleasePointer(finger.pointer, finger.position);
    fingers_.clear();
    if (mouseHeld_) input_.ReleasePointer(input::kMousePointerId, mousePosition_);
    mouseHeld_ = false;
}

}  // namespace platform::web

