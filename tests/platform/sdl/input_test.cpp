// SDL's mouse, touch and key events as the host's pointer events, fed as SDL
// would deliver them (no window needed), and routed by a real host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "host/input/pointer_handlers.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "platform/sdl/keyboard_keys.h"
#include "platform/sdl/keyboard_swipe.h"
#include "platform/sdl/pointer_input.h"
#include "support/game_board.h"
#include "support/quiet_host.h"

namespace {

using host::Vec2;
using platform::sdl::PointerInput;
using platform::sdl::SurfaceSize;

// Records every pointer event that reaches a full-screen widget.
class PointerLog : public host::Component,
                   public host::IPointerDownHandler,
                   public host::IDragHandler,
                   public host::IPointerUpHandler {
public:
    // One entry for each handler call, in the order the calls came, so tests can check sequence,
    // pointer and position together.
    struct Entry {
        char kind;  // 'd'own, 'm'ove, 'u'p
        int pointer;
        Vec2 position;
    };
    std::vector<Entry> entries;
    void OnPointerDown(const host::PointerEventData& e) override { entries.push_back({'d', e.pointerId, e.position}); }
    void OnDrag(const host::PointerEventData& e) override { entries.push_back({'m', e.pointerId, e.position}); }
    void OnPointerUp(const host::PointerEventData& e) override { entries.push_back({'u', e.pointerId, e.position}); }
};

// Runs SDL events through PointerInput into a real host and reads the result from the PointerLog
// on a canvas. Feed hands over the events, Frame lets the host deliver them, and the log is read
// after that.
class PointerInputTest : public ::testing::Test {
protected:
    PointerInputTest() : host_(testing_support::QuietOptions()), input_(host_.Input()) {
        // The same size as the drawable in `size_`, so the pixels PointerInput reports and the
        // host's screen agree.
        host_.Input().GetScreen().SetSize(1080, 1920);
        host::SceneObject& canvas = host_.CreateObject("Canvas");
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::TouchRaycaster>();
        canvas.AddComponent<host::Image>();
        log_ = &canvas.AddComponent<PointerLog>();
    }

    // Handle must return true even for events that lead to no pointer event, such as the right
    // button or the mouse copy of a touch. What they cause is judged from the log.
    void Feed(const SDL_Event& event) { EXPECT_TRUE(input_.Handle(event, size_)); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union in which motion and button events have different layouts, so the
        // position must go into the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y pointing down, and
    // not in points as for the mouse. The default touch id stands for an ordinary touch device.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch, e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    void Frame() { host_.RunFrame(1.0f / 60.0f); }

    // Declared before `input_`, which is built from this host's input: members are constructed in
    // order of declaration and destroyed in reverse.
    host::Host host_;
    PointerInput input_;
    // A high-density window: 540 x 960 points drawn at 1080 x 1920 pixels.
    SurfaceSize size_{{540.0f, 960.0f}, {1080.0f, 1920.0f}};
    PointerLog* log_ = nullptr;
};

TEST_F(PointerInputTest, TheLeftButtonIsOnePointerInDrawablePixelsFromTheBottomLeft) {
    Feed(Mouse(SDL_MOUSEMOTION, 10, 10));  // moves while up are nobody's business
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Feed(Mouse(SDL_MOUSEMOTION, 150, 200));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 150, 260));
    Frame();
    // Five events leave three entries: the move before the press and the right button add nothing.
    // Press, move and release were fed within one frame, and each still arrives separately and in
    // order.
    ASSERT_EQ(log_->entries.size(), 3u);
    EXPECT_EQ(log_->entries[0].kind, 'd');
    EXPECT_EQ(log_->entries[0].pointer, platform::sdl::kMousePointerId);
    // Points double to pixels and y is flipped: (100, 200) becomes (200, 400) from the top, which
    // is 1520 from the bottom of 1920.
    EXPECT_EQ(log_->entries[0].position, Vec2(200.0f, 1920.0f - 400.0f));
    EXPECT_EQ(log_->entries[1].position, Vec2(300.0f, 1520.0f));
    EXPECT_EQ(log_->entries[2].kind, 'u');
    EXPECT_EQ(log_->entries[2].position, Vec2(300.0f, 1920.0f - 520.0f));
    EXPECT_FALSE(input_.MouseHeld());
}

TEST_F(PointerInputTest, EachFingerIsItsOwnPointerAndTouchesArriveOnce) {
    Feed(Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f));
    // SDL marks a mouse event it made from a touch with SDL_TOUCH_MOUSEID. Passed on, it would
    // press a second pointer for finger 501.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // the same touch as a mouse
    Feed(Finger(SDL_FINGERDOWN, 502, 0.75f, 0.25f));
    Feed(Finger(SDL_FINGERMOTION, 501, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERUP, 501, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));  // the mouse as a touch
    Frame();
    // Down, down, move, up: one press per finger, none for the doubles.
    ASSERT_EQ(log_->entries.size(), 4u);
    EXPECT_EQ(log_->entries[0].pointer, platform::sdl::kFirstFingerPointerId);
    // 0.25 of 1080 is 270, and half of 1920 is 960 from either end. Finger 502 shows the flip:
    // 0.25 from the top becomes 1920 - 480 = 1440.
    EXPECT_EQ(log_->entries[0].position, Vec2(270.0f, 960.0f));
    EXPECT_EQ(log_->entries[1].pointer, platform::sdl::kFirstFingerPointerId + 1);
    EXPECT_EQ(log_->entries[1].position, Vec2(810.0f, 1440.0f));
    EXPECT_EQ(log_->entries[3].kind, 'u');
    EXPECT_EQ(log_->entries[3].position, Vec2(540.0f, 960.0f));
    // Finger 502 keeps its identity although 501, which came before it, has lifted; held fingers
    // are not renumbered.
    EXPECT_TRUE(host_.Input().IsPointerHeld(platform::sdl::kFirstFingerPointerId + 1));
    EXPECT_FALSE(host_.Input().IsPointerHeld(platform::sdl::kFirstFingerPointerId));
    // A new finger takes the smallest identity free again.
    Feed(Finger(SDL_FINGERDOWN, 504, 0.3f, 0.3f));
    Frame();
    // Finger 504 gets the identity 501 gave up, so the two held fingers are 502 and 504.
    EXPECT_TRUE(host_.Input().IsPointerHeld(platform::sdl::kFirstFingerPointerId));
    EXPECT_EQ(input_.HeldFingerCount(), 2u);
}

TEST_F(PointerInputTest, LosingFocusLiftsEveryHeldPointerWhereItIs) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Feed(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    // This frame delivers the two presses, which become entries 0 and 1, before anything is
    // released.
    Frame();
    // ReleaseAll is given no positions, so each lift has to use the last one its pointer had. The
    // mouse is lifted first, then the finger.
    input_.ReleaseAll();
    Frame();
    EXPECT_EQ(host_.Input().HeldPointerCount(), 0u);
    ASSERT_EQ(log_->entries.size(), 4u);
    EXPECT_EQ(log_->entries[2].kind, 'u');
    EXPECT_EQ(log_->entries[2].pointer, platform::sdl::kMousePointerId);
    EXPECT_EQ(log_->entries[2].position, Vec2(200.0f, 1520.0f));
    EXPECT_EQ(log_->entries[3].kind, 'u');
    EXPECT_EQ(log_->entries[3].position, Vec2(540.0f, 960.0f));
}

// A key plays a finger's gesture through the pointer path; the game's own
// swipe handler turns it into the player's slide.
TEST(KeyboardSwipe, ArrowKeysAndWasdSlideThePlayerThroughTheSwipeHandler) {
    struct Case {
        SDL_Scancode key;
        float expectedX;
    };
    for (const Case c : {Case{SDL_SCANCODE_RIGHT, 3.0f}, Case{SDL_SCANCODE_A, -3.0f}, Case{SDL_SCANCODE_D, 3.0f}}) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        // A density of 0 stands for a screen whose dots per inch are unknown, so the swipe must
        // work without a length in inches.
        testing_support::GameBoard board({.swipeThresholdInInch = 0.2f, .dotsPerInch = 0.0f});
        // Walls at -4 and 4 with the player at 0 leave three free cells on each side, so a full
        // slide ends at 3 or -3, in the cell next to the wall.
        board.AddWall(-4);
        board.AddWall(4);
        NumberCubes::Player& player = board.AddPlayer(0, 1, 50.0f);
        board.AddSwipeSurface();
        board.RunFrame();

        platform::sdl::KeyboardSwipe keys;
        SDL_KeyboardEvent key{};
        key.type = SDL_KEYDOWN;
        key.keysym.scancode = c.key;
        EXPECT_TRUE(keys.HandleKey(key));
        // Key repeat from holding the key down must not pile up swipes, so one swipe is still
        // waiting after the second call.
        key.repeat = 1;
        EXPECT_TRUE(keys.HandleKey(key)) << "a repeat is a swipe key, but queues nothing";
        EXPECT_EQ(keys.Waiting(), 1u);
        const host::Screen& screen = board.Host().Input().GetScreen();
        const Vec2 size(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
        for (int frame = 0; frame < platform::sdl::KeyboardSwipe::kFramesPerSwipe; ++frame) {
            // Nothing plays before the first Step, which takes the swipe from the queue, so frame
            // 0 is exempt. From then on the gesture must last until its final frame.
            EXPECT_TRUE(frame == 0 || keys.Playing());
            // Step comes before the frame, so that the host delivers this step's pointer event in
            // the same frame.
            keys.Step(board.Host().Input(), size, screen.Dpi());
            board.RunFrame();
        }
        EXPECT_FALSE(keys.Playing());
        EXPECT_EQ(board.Host().Input().HeldPointerCount(), 0u);
        // The gesture has ended by now, but the slide it set off may still be running. The
        // position is final only once the presenter's queue is idle.
        board.RunUntilIdle();
        EXPECT_FLOAT_EQ(player.GetTransform().Position().x, c.expectedX);
    }
    SDL_KeyboardEvent other{};
    other.type = SDL_KEYDOWN;
    other.keysym.scancode = SDL_SCANCODE_SPACE;
    platform::sdl::KeyboardSwipe keys;
    EXPECT_FALSE(keys.HandleKey(other));
    // No Step runs in between, so nothing drains the queue and its length has to stop at
    // kMaxWaiting.
    for (int i = 0; i < 10; ++i) keys.Queue({1.0f, 0.0f});
    EXPECT_EQ(keys.Waiting(), platform::sdl::KeyboardSwipe::kMaxWaiting);
}

TEST(KeyboardSwipe, DragsAFifthOfTheShortSideAndAtLeastHalfAnInchWhenTheDensityIsKnown) {
    using platform::sdl::KeyboardSwipe;
    // The short side is 540, and a fifth of it is 108.
    EXPECT_FLOAT_EQ(KeyboardSwipe::DragLength({540.0f, 960.0f}, 0.0f), 108.0f);
    // Half an inch at 96 dots is 48 pixels, less than 108, so the fifth of the side still decides.
    EXPECT_FLOAT_EQ(KeyboardSwipe::DragLength({540.0f, 960.0f}, 96.0f), 108.0f);
    // At 480 dots, half an inch is 240 pixels, more than 108, and takes over.
    EXPECT_FLOAT_EQ(KeyboardSwipe::DragLength({540.0f, 960.0f}, 480.0f), 240.0f);
}

// ForwardKey returns whether the key is one the host takes, which is separate from whether a new
// press results. A repeat returns true and yet sets off no press.
TEST(KeyboardKeys, ReturnKeypadEnterAndSpaceReachTheHostOncePerPress) {
    host::Host h(testing_support::QuietOptions());
    auto key = [](SDL_Scancode code, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
        SDL_KeyboardEvent e{};
        e.type = type;
        e.repeat = repeat;
        e.keysym.scancode = code;
        return e;
    };
    struct Case {
        SDL_Scancode code;
        host::Key expected;
    };
    for (const Case c : {Case{SDL_SCANCODE_RETURN, host::Key::Enter}, Case{SDL_SCANCODE_KP_ENTER, host::Key::Enter},
                         Case{SDL_SCANCODE_SPACE, host::Key::Space}, Case{SDL_SCANCODE_R, host::Key::R}}) {
        EXPECT_TRUE(platform::sdl::ForwardKey(key(c.code), h.Input()));
        // The press is looked up after a frame has taken in the forwarded event.
        h.RunFrame(0.016f);
        EXPECT_TRUE(h.Input().KeyWentDown(c.expected));
        EXPECT_TRUE(platform::sdl::ForwardKey(key(c.code, SDL_KEYDOWN, 1), h.Input())) << "a repeat is the key's";
        EXPECT_TRUE(platform::sdl::ForwardKey(key(c.code, SDL_KEYUP), h.Input()));
        h.RunFrame(0.016f);
        // Covers the repeat and the release together: neither may count as the key going down
        // again.
        EXPECT_FALSE(h.Input().KeyWentDown(c.expected)) << "but no new press";
    }
    EXPECT_FALSE(platform::sdl::ForwardKey(key(SDL_SCANCODE_RIGHT), h.Input())) << "arrows swipe";
}

}  // namespace
