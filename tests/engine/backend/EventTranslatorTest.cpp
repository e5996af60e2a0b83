// SDL events to touches, keys and application entries, fed as plain structs.
#include <gtest/gtest.h>

#include "engine/backend/Backend.h"
#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Stands at both ends of the translator: as a Layer in the running scene it receives touches and
// keys, as the Application it receives the background and foreground calls. Both write to one
// journal, so a test can compare the order across the two kinds. The journal is borrowed and must
// outlive the events that are fed in.
class Recorder : public Layer, public Application {
public:
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {
        SetTouchEnabled(true);
        SetKeypadEnabled(true);
    }
    // Log's true becomes the answer to the touch's beginning; the moved and ended handlers drop
    // it.
    bool OnTouchBegan(Touch& t) override { return Log("began", t); }
    void OnTouchMoved(Touch& t) override { Log("moved", t); }
    void OnTouchEnded(Touch& t) override { Log("ended", t); }
    void OnKeyBackClicked() override { journal_->push_back("back"); }
    void OnKeyMenuClicked() override { journal_->push_back("menu"); }
    // Takes every key but Escape, which then reaches it as the back key.
    bool OnKeyPressed(KeyCode code) override {
        // Written before the answer is given, so an Escape leaves two entries: its key line, then
        // "back" once the key has been declined.
        journal_->push_back("key " + std::to_string(static_cast<int>(code)));
        return code != KeyCode::Escape;
    }
    bool ApplicationDidFinishLaunching() override { return true; }
    void ApplicationDidEnterBackground() override { journal_->push_back("background"); }
    void ApplicationWillEnterForeground() override { journal_->push_back("foreground"); }

private:
    bool Log(const char* what, Touch& t) {
        char line[64];
        // Coordinates are rounded to whole points, so the expected strings hold rounded values:
        // 853.5 appears as 854.
        std::snprintf(line, sizeof line, "%s %d %.0f,%.0f", what, t.Id(), t.Location().x, t.Location().y);
        journal_->push_back(line);
        return true;
    }
    std::vector<std::string>* journal_;
};

// SDL_Event is a union, so the fields must go into the member that fits the type: motion for
// movement, button for presses and releases. A `which` of SDL_TOUCH_MOUSEID marks a mouse event
// that SDL derived from a finger.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which, e.motion.x = x, e.motion.y = y;
    } else {
        e.button.which = which, e.button.button = button, e.button.x = x, e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the mouse's pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// A nonzero repeat marks the automatic repeats of a key that is held down.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key, e.key.repeat = repeat;
    return e;
}

// Window changes share one event type; the actual change is in window.event.
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class EventTranslatorTest : public EngineTest {};

TEST_F(EventTranslatorTest, MouseAndFingersBecomeOneTouchAtDesignCoordinates) {
    std::vector<std::string> journal;
    auto scene = std::make_unique<Scene>();
    // The raw pointer stays valid after the scene is moved into the director, because the move
    // hands over ownership and leaves the objects where they are.
    Recorder* recorder = scene->AddChild(std::make_unique<Recorder>(&journal));
    Director::Instance().RunWithScene(std::move(scene));
    SdlEventTranslator events(*recorder);
    events.SetWindowSize(569, 320);  // half the design size: coordinates double, y flips

    // Pixel 100,20 becomes 200,600: x is 100 * 2, y is 640 - 20 * 2. While the mouse holds the
    // touch, the finger leaves no entry, and neither does the right button.
    for (const SDL_Event& e : {Mouse(SDL_MOUSEBUTTONDOWN, 100, 20), Mouse(SDL_MOUSEMOTION, 110, 20),
                               Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_RIGHT),  // not the touch
                               Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),                  // busy with the mouse
                               Mouse(SDL_MOUSEBUTTONUP, 110, 20)}) {
        // Handle answers true for ignored events as well, so the result says nothing about whether
        // a touch was delivered.
        EXPECT_TRUE(events.Handle(e));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"began 0 200,600", "moved 0 220,600", "ended 0 220,600"}));

    // A finger, with the mouse events SDL makes up from it: delivered once.
    journal.clear();
    // The derived mouse release comes before finger 7 lifts, yet the touch ends only with the
    // finger. The recorded id is 1, not SDL's finger number. For the start, 0.5 * 1138 is 569 and
    // 640 - 0.25 * 640 is 480.
    for (const SDL_Event& e : {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
                               Mouse(SDL_MOUSEBUTTONDOWN, 284, 80, SDL_TOUCH_MOUSEID),
                               Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),  // a second finger is ignored
                               Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), Finger(SDL_FINGERMOTION, 7, 0.75f, 0.25f),
                               Mouse(SDL_MOUSEBUTTONUP, 284, 80, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 7, 0.75f, 0.25f)}) {
        events.Handle(e);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"began 1 569,480", "moved 1 854,480", "ended 1 854,480"}));
}

// A letterboxed window: the mouse and fingers land on what is drawn under
// them, the bars lie outside the design area.
TEST_F(EventTranslatorTest, TouchesMapThroughTheLetterbox) {
    // ShowAll keeps the proportions and leaves bars, so the mapping must subtract the picture's
    // offset before scaling.
    Director::Instance().SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ShowAll);
    std::vector<std::string> journal;
    auto scene = std::make_unique<Scene>();
    Recorder* recorder = scene->AddChild(std::make_unique<Recorder>(&journal));
    Director::Instance().RunWithScene(std::move(scene));
    SdlEventTranslator events(*recorder);
    // 700 x 700: the picture is 700 x 394 from y 153 (scale 700 / 1138).
    events.SetWindowSize(700, 700);
    // The points are the picture's centre, its top left and its bottom right. For the last, 547 -
    // 153 is 394, the full picture height, which gives y 0.
    for (const SDL_Event& e : {Mouse(SDL_MOUSEBUTTONDOWN, 350, 350), Mouse(SDL_MOUSEMOTION, 0, 153),
                               Mouse(SDL_MOUSEBUTTONUP, 700, 547)}) {
        events.Handle(e);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"began 0 569,320", "moved 0 0,640", "ended 0 1138,0"}));
    // 1200 x 500: the picture is 889 x 500 from x 155; a finger at the middle.
    journal.clear();
    // The same translator takes the new size, so later events must use the new offset and scale.
    events.SetWindowSize(1200, 500);
    // The middle of the window is pixel 600, and (600 - 155) * 640 / 500 is 569.6, hence 570
    // rather than 569. The offset is a whole pixel. The release at pixel 155 is the picture's left
    // edge, x 0.
    for (const SDL_Event& e : {Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Finger(SDL_FINGERUP, 3, 155.0f / 1200, 0.0f)}) {
        events.Handle(e);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"began 1 570,320", "ended 1 0,640"}));
}

TEST_F(EventTranslatorTest, KeysWindowStatesAndQuit) {
    std::vector<std::string> journal;
    auto scene = std::make_unique<Scene>();
    Recorder* recorder = scene->AddChild(std::make_unique<Recorder>(&journal));
    Director::Instance().RunWithScene(std::move(scene));
    SdlEventTranslator events(*recorder);
    // Only Escape is offered as a key before it turns into "back"; Backspace and AC_BACK give
    // "back" directly. The repeated Escape and the unmapped letter leave no entry. Minimized
    // followed by hidden is one move to the background, and restored followed by shown is one
    // return.
    for (const SDL_Event& e : {Key(SDLK_ESCAPE), Key(SDLK_BACKSPACE), Key(SDLK_AC_BACK), Key(SDLK_ESCAPE, 1),
                               Key(SDLK_MENU), Key(SDLK_a), Window(SDL_WINDOWEVENT_MINIMIZED),
                               Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_RESTORED),
                               Window(SDL_WINDOWEVENT_SHOWN)}) {
        EXPECT_TRUE(events.Handle(e));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"key 6", "back", "back", "back", "menu", "background", "foreground"}));
    // The keyboard's own keys, by meaning (the keypad's Enter and digits too).
    journal.clear();
    for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_p,
                            SDLK_g, SDLK_h, SDLK_x, SDLK_1, SDLK_KP_2, SDLK_3}) {
        EXPECT_TRUE(events.Handle(Key(key)));
    }
    // Builds the same text as the recorder, so the expectations name KeyCode values instead of
    // their numbers.
    auto code = [](KeyCode c) { return "key " + std::to_string(static_cast<int>(c)); };
    EXPECT_EQ(journal, (std::vector<std::string>{code(KeyCode::Left), code(KeyCode::Right), code(KeyCode::Up),
                                                 code(KeyCode::Down), code(KeyCode::Enter), code(KeyCode::Enter),
                                                 code(KeyCode::Space), code(KeyCode::P), code(KeyCode::G),
                                                 code(KeyCode::H), code(KeyCode::X), code(KeyCode::Num1),
                                                 code(KeyCode::Num2), code(KeyCode::Num3)}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quit is the one event in these tests that Handle answers with false.
    EXPECT_FALSE(events.Handle(quit));
}

}  // namespace
