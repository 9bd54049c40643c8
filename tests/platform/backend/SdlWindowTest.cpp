// The window mode under a real (or virtual, Xvfb) display: open a window,
// draw a frame, take a screenshot, translate input, quit. Skipped when there
// is no display at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/input/IMEDelegate.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/Touch.h"
#include "platform/scene/Layer.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "support/TestSupport.h"

namespace fw {
namespace {

class InputLayer : public Layer {
public:
    static InputLayer* create() { return createWithInit<InputLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool ccTouchBegan(Touch* t) override {
        began.push_back(t->getLocation());
        return true;
    }
    void ccTouchEnded(Touch* t) override { ended.push_back(t->getLocation()); }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
    std::vector<Point> began, ended;
    int backs = 0, menus = 0;
};

class Field : public IMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int len) override { typed.append(text, static_cast<size_t>(len)); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override { shownAt = info.end; }
    std::string typed;
    int deletes = 0;
    Rect shownAt;
};

class App : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    void applicationWillTerminate() override {
        ++terminations;
        sceneAtTermination = Director::getInstance()->getRunningScene() != nullptr;
    }
    int backgrounds = 0, foregrounds = 0, terminations = 0;
    bool sceneAtTermination = false;
};

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        SdlWindow::Config config;
        config.nativeMessageBoxes = false;
        window_ = SdlWindow::open(config);
        if (!window_) {
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
            FAIL() << "a display is set but no window opens: " << SDL_GetError();
        }
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
        std::vector<std::uint8_t> red(40 * 40 * 4);
        for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
        Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithRGBA(40, 40, std::move(red)));
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        layer_ = InputLayer::create();
        scene->addChild(layer_);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->step(0);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        window_.reset();
    }

    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        window_->pollEvents();
    }
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.key.keysym.sym = sym;
        push(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.window.event = what;
        push(e);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    std::unique_ptr<SdlWindow> window_;
    InputLayer* layer_ = nullptr;
};

TEST(SdlWindowSize, TheFirstWindowIsTheLargestWholeMultipleThatFits) {
    struct Case {
        int usableWidth, usableHeight, multiple;
    };
    const Case cases[] = {
        {1920, 1040, 2},  // a full-HD display less a panel
        {1024, 768, 1},  {3840, 2120, 4}, {1600, 959, 1}, {799, 2000, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usableWidth << "x" << c.usableHeight);
        EXPECT_EQ(wholeMultipleThatFits(Size{800, 480}, c.usableWidth, c.usableHeight), c.multiple);
    }
    EXPECT_EQ(wholeMultipleThatFits(Size{0, 480}, 1920, 1080), 1) << "no device size: no scaling";
}

TEST_F(SdlWindowTest, DrawsAFrameAndSavesAScreenshot) {
    window_->present();
    swtest::TempDir dir;
    ASSERT_TRUE(window_->saveScreenshot(dir.file("shot.png")));
    RgbaImage image;
    ASSERT_TRUE(readPng(dir.file("shot.png"), image));
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    const auto sprite = image.at(100, 480 - 100);
    EXPECT_EQ(sprite.r, 255);
    EXPECT_EQ(sprite.b, 0);
    const auto back = image.at(400, 100);
    EXPECT_EQ(back.b, 255);
    EXPECT_EQ(back.r, 0);
    EXPECT_NE(window_->nextScreenshotPath().find("/screenshot-"), std::string::npos);
}

TEST_F(SdlWindowTest, MouseIsTheSingleTouchInDesignCoordinates) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 80);
    mouse(SDL_MOUSEBUTTONUP, 120, 90);
    ASSERT_EQ(layer_->began.size(), 1u);
    EXPECT_EQ(layer_->began[0], Point(100, 400)) << "y counts up from the bottom";
    ASSERT_EQ(layer_->ended.size(), 1u);
    EXPECT_EQ(layer_->ended[0], Point(120, 390));
}

TEST_F(SdlWindowTest, KeysMapToTheDeviceKeys) {
    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    key(SDLK_F1);
    EXPECT_EQ(layer_->backs, 2);
    EXPECT_EQ(layer_->menus, 1);
}

TEST_F(SdlWindowTest, TextFieldsGetTextInputAndTheKeyboardRectangle) {
    Field field;
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(IMEDispatcher::getInstance()->attachDelegateWithIME(&field));
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A display with a keyboard on the screen (a phone) covers the lower
    // part; a desktop's keyboard takes no room on the screen.
    const bool phone = SDL_HasScreenKeyboardSupport() == SDL_TRUE;
    EXPECT_EQ(IMEDispatcher::getInstance()->hasScreenKeyboard(), phone);
    EXPECT_EQ(field.shownAt, phone ? Rect(0, 0, 800, 480 * kKeyboardHeightShare) : Rect(0, 0, 0, 0));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ab");
    push(text);
    SDL_Event composing{};
    composing.type = SDL_TEXTEDITING;
    std::strcpy(composing.edit.text, "zh");
    push(composing);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field.typed, "ab") << "a composition is not text yet";
    EXPECT_EQ(field.deletes, 1);
    EXPECT_EQ(layer_->backs, 0) << "Backspace edits while typing";
    key(SDLK_ESCAPE);
    EXPECT_EQ(layer_->backs, 0) << "Esc only closes the keyboard";
    EXPECT_FALSE(field.isAttachedWithIME());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// The events go to the window's handler directly, not through SDL's queue,
// where the window system's own events of the new window (shown, exposed,
// restored) arrive whenever a busy machine lets them: the counts depend
// on these events alone.
TEST_F(SdlWindowTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    App app;
    ASSERT_TRUE(app.launch());
    auto deliver = [this](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.window.event = what;
        window_->handleEvent(e);
    };
    deliver(SDL_WINDOWEVENT_RESTORED);  // already in the foreground: dropped
    EXPECT_EQ(app.foregrounds, 0);
    deliver(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(app.isInBackground());
    deliver(SDL_WINDOWEVENT_MINIMIZED);
    deliver(SDL_WINDOWEVENT_RESTORED);
    deliver(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(app.isInBackground());
}

// The close button (a window event) and SDL_QUIT (the last window gone):
// the app hears of the end once, while its scene still runs, then the
// director ends.
TEST_F(SdlWindowTest, ClosingTheWindowTellsTheAppThenEndsTheDirector) {
    for (const bool closeButton : {true, false}) {
        SCOPED_TRACE(closeButton ? "close button" : "SDL_QUIT");
        if (!closeButton) {
            // A new window and scene: the first case ended the director.
            TearDown();
            SetUp();
        }
        App app;
        ASSERT_TRUE(app.launch());
        EXPECT_FALSE(window_->quitRequested());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        for (int i = 0; i < 2; ++i) {
            if (closeButton)
                windowEvent(SDL_WINDOWEVENT_CLOSE);
            else
                push(quit);
        }
        EXPECT_TRUE(window_->quitRequested());
        EXPECT_EQ(app.terminations, 1);
        EXPECT_TRUE(app.sceneAtTermination);
        Director::getInstance()->step(0);
        EXPECT_TRUE(Director::getInstance()->isEnded());
    }
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST_F(SdlWindowTest, AResizedWindowScalesAndLetterboxesTheDeviceWindow) {
    // Twice as wide as the aspect allows: bars left and right, scale 2.
    SDL_SetWindowSize(window_->sdlWindow(), 2000, 960);
    SDL_Delay(100);
    window_->pollEvents();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window_->renderer().sdlRenderer(), &w, &h);
    if (w != 2000 || h != 960)
        GTEST_SKIP() << "the display did not resize the window (" << w << "x" << h << ")";
    EXPECT_FLOAT_EQ(window_->outputScale(), 2.0f);
    swtest::TempDir dir;
    ASSERT_TRUE(window_->saveScreenshot(dir.file("big.png")));
    RgbaImage image;
    ASSERT_TRUE(readPng(dir.file("big.png"), image));
    EXPECT_EQ(image.width, 1600) << "the picture without the bars";
    EXPECT_EQ(image.height, 960);
    EXPECT_EQ(image.at(200, 960 - 200).r, 255) << "the sprite at design (100, 100), doubled";
    // A click at window pixel (200 + 200 bar, 160) is design (100, 400).
    mouse(SDL_MOUSEBUTTONDOWN, 400, 160);
    ASSERT_EQ(layer_->began.size(), 1u);
    EXPECT_TRUE(layer_->began[0].fuzzyEquals(Point(100, 400), 1.0f))
        << layer_->began[0].x << "," << layer_->began[0].y;
}

}  // namespace
}  // namespace fw
