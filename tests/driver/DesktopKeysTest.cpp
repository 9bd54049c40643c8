// The window's desktop comforts in a real window (Xvfb in CI), driven by
// SDL events through the window's own event loop: the mouse wheel zooms
// the battle map, Space and F press the HUD's pause toggle and speed
// button, F11 switches full screen with the touch mapping following, and
// the window's size and full-screen choice are remembered in the settings
// file. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "driver/DesktopActions.h"
#include "driver/WindowMemory.h"
#include "game/records/PathNodes.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/input/InputEvent.h"
#include "X11WindowSize.h"
#include "support/BattleFixture.h"

namespace {

class DesktopKeys : public swtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        if (IsSkipped()) return;
        fw::SdlWindow::Config config;
        config.nativeMessageBoxes = false;
        window = fw::SdlWindow::open(config);
        if (!window) {
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
            FAIL() << "a display is set but no window opens: " << SDL_GetError();
        }
        driver::installDesktopActions();
        fw::setInputObserver([this](const fw::InputEvent& e) { seen.push_back(e); });
    }
    void TearDown() override {
        fw::setInputObserver({});
        fw::setDesktopActionHandler({});
        window.reset();
        BattleFixture::TearDown();
    }

    // A battle running with its first story read, so the panel is free.
    void startRunningBattle() {
        ASSERT_TRUE(startBattle(1));
        if (model->currentWave) model->currentWave->dramaShown = true;
        frames(1);
        ASSERT_EQ(model->gameState, 1);
    }

    // Events go through SDL's queue and the window's loop, as typed.
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        pump();
    }
    // Moves the real pointer (the display would otherwise report it where
    // it is at the next event) and lets its motion arrive.
    void pointerAt(int x, int y) {
        SDL_WarpMouseInWindow(window->sdlWindow(), x, y);
        for (int i = 0; i < 5; ++i) {
            SDL_Delay(10);
            pump();
        }
    }
    void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
        pump();
    }
    void click(int x, int y) {
        SDL_Event e{};
        e.button.windowID = SDL_GetWindowID(window->sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        pump();
    }
    void pump() {
        window->pollEvents();
        frames(1);
    }
    // Lets the window manager (or Xvfb) carry out a size change.
    bool waitForSize(int w, int h) {
        for (int i = 0; i < 200; ++i) {
            window->pollEvents();
            int cw = 0, ch = 0;
            SDL_GetWindowSize(window->sdlWindow(), &cw, &ch);
            if (cw == w && ch == h) return true;
            SDL_Delay(10);
        }
        return false;
    }
    // The window's size as the display has it (not SDL's idea of it), or
    // SDL's when the display cannot be asked.
    [[nodiscard]] std::pair<int, int> realSize() const {
        int w = 0, h = 0;
        if (!swtest::x11WindowSize(window->sdlWindow(), w, h)) SDL_GetWindowSize(window->sdlWindow(), &w, &h);
        return {w, h};
    }
    [[nodiscard]] static float timeScale() {
        return fw::Director::getInstance()->getScheduler()->getTimeScale();
    }

    std::unique_ptr<fw::SdlWindow> window;
    std::vector<fw::InputEvent> seen;
};

TEST_F(DesktopKeys, SpaceAndFPressThePauseToggleAndTheSpeedButton) {
    key(SDLK_SPACE);  // no battle yet: nothing to pause
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    startRunningBattle();

    key(SDLK_SPACE);
    EXPECT_EQ(model->gameState, 2);
    EXPECT_TRUE(util->buttonPaused);
    EXPECT_LT(timeScale(), 1e-6f);
    key(SDLK_SPACE);
    EXPECT_EQ(model->gameState, 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    const int speeds[] = {2, 3, 1};
    for (int speed : speeds) {
        key(SDLK_f);
        EXPECT_EQ(model->gameSpeed, speed);
        EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(speed));
    }

    // With the pause menu open the panel cannot be pressed: neither can the keys.
    GameHUDLayer::current()->genSetupDialog(nullptr);
    frames(2);
    const int speedBefore = model->gameSpeed;
    key(SDLK_f);
    key(SDLK_SPACE);
    EXPECT_EQ(model->gameSpeed, speedBefore);
    EXPECT_FALSE(util->buttonPaused);
}

// An open unit menu keeps the battle frozen whatever key is pressed: F only
// chooses the speed for after the menu, Space pauses on top of it, and
// resuming closes the menu and runs at the chosen speed.
TEST_F(DesktopKeys, TheKeysKeepAnOpenUnitMenusFreeze) {
    startRunningBattle();
    const PointNode* free = nullptr;
    for (fw::Ref* ref : model->pointNodes) {
        auto* point = static_cast<PointNode*>(ref);
        if (!free && point->kind == PointNode::kSoldierFree) free = point;
    }
    ASSERT_NE(free, nullptr);
    const fw::Point at = util->PostionFromTile(free->tile);
    model->setGold(10000);
    util->addMySolider(at, model->selectSoldiers.at(0)->id, map());
    map()->tapAt(at);
    GameHUDLayer* hud = GameHUDLayer::current();
    ASSERT_NE(hud->unitMenu, nullptr);

    key(SDLK_f);
    EXPECT_EQ(model->gameSpeed, 2);
    EXPECT_LT(timeScale(), 1e-6f) << "F ran the battle behind the unit menu";
    key(SDLK_SPACE);
    EXPECT_EQ(model->gameState, 2);
    EXPECT_LT(timeScale(), 1e-6f);
    EXPECT_NE(hud->unitMenu, nullptr);
    key(SDLK_SPACE);
    EXPECT_EQ(model->gameState, 1);
    EXPECT_EQ(hud->unitMenu, nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
}

TEST_F(DesktopKeys, EveryWheelNotchIsOneZoomStepWithinTheLimits) {
    startRunningBattle();
    const int start = model->zoomStep;
    const float scale = MainGameLayer::current()->getScale();
    wheel(1);
    EXPECT_EQ(model->zoomStep, start + 1);
    EXPECT_GT(MainGameLayer::current()->getScale(), scale);
    wheel(-2);
    EXPECT_EQ(model->zoomStep, start - 1);
    wheel(20);  // far past the limit: each notch one step, stopping at the top
    EXPECT_EQ(model->zoomStep, 3);
    wheel(-20);
    EXPECT_EQ(model->zoomStep, -3);
    int zooms = 0;
    for (const fw::InputEvent& e : seen) zooms += fw::isDesktopAction(e.kind) ? 1 : 0;
    EXPECT_EQ(zooms, 1 + 2 + 20 + 20);
}

// The back key in a battle is the pause menu's: Esc or Backspace opens it,
// again closes it and plays on (also after Space had paused).
TEST_F(DesktopKeys, EscAndBackspaceOpenAndCloseThePauseMenuInABattle) {
    startRunningBattle();
    GameHUDLayer* hud = GameHUDLayer::current();
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        SCOPED_TRACE(back);
        key(SDLK_SPACE);
        key(back);
        ASSERT_NE(hud->setupDialog, nullptr);
        EXPECT_EQ(model->gameState, 2);
        key(back);
        EXPECT_EQ(hud->setupDialog, nullptr);
        EXPECT_EQ(model->gameState, 1);
        EXPECT_FALSE(util->buttonPaused);
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }
    EXPECT_EQ(model->sceneType, 5) << "the back key left the battle";
}

// The wheel keeps the map point under the pointer where it is, from the
// starting zoom in and back (where the map's edges do not hold the view).
TEST_F(DesktopKeys, TheWheelZoomsAboutThePointer) {
    startRunningBattle();
    MainGameLayer* layer = MainGameLayer::current();
    const int x = 500, y = 180;  // window pixels, top-left origin: design (500, 300)
    for (int notches : {1, 1, -1, -1}) {
        SCOPED_TRACE(notches);
        pointerAt(x, y);
        const fw::Point screen(500, 300);
        const fw::Point under = layer->convertToNodeSpace(screen);
        wheel(notches);
        const fw::Point after = layer->convertToWorldSpace(under);
        EXPECT_NEAR(after.x, screen.x, 1.5);
        EXPECT_NEAR(after.y, screen.y, 1.5);
    }
}

TEST_F(DesktopKeys, F11GoesFullScreenLetterboxedAndTouchesFollow) {
    SDL_DisplayMode display{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &display), 0);
    key(SDLK_F11);
    ASSERT_TRUE(window->isFullscreen());
    if (!waitForSize(display.w, display.h)) GTEST_SKIP() << "the display does not resize windows";
    // The real window covers the display, also without a window manager
    // (where SDL's own full screen only pretends to).
    EXPECT_EQ(realSize(), std::make_pair(display.w, display.h));
    // The device window keeps its 800x480 aspect, scaled as far as the
    // display allows and centred with bars; a click maps through that.
    const float scale = std::min(display.w / 800.0f, display.h / 480.0f);
    const float barX = (display.w - 800 * scale) / 2, barY = (display.h - 480 * scale) / 2;
    const int px = display.w / 4, py = display.h / 4;
    seen.clear();
    click(px, py);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().kind, fw::InputEvent::Kind::TouchDown);
    EXPECT_NEAR(seen.front().point.x, (px - barX) / scale, 1.5);
    EXPECT_NEAR(seen.front().point.y, 480 - (py - barY) / scale, 1.5);

    key(SDLK_F11);
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_TRUE(waitForSize(800, 480) && realSize() == std::make_pair(800, 480)) << [this] {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->sdlWindow(), &w, &h);
        return std::to_string(w) + "x" + std::to_string(h);
    }();
}

TEST_F(DesktopKeys, TheWindowSizeAndFullScreenAreRememberedInTheSettingsFile) {
    const std::string ini = data.file("stonewarden.ini");
    swtest::writeFile(ini, "# mine\nlang = en\n");
    SDL_SetWindowSize(window->sdlWindow(), 960, 576);
    ASSERT_TRUE(waitForSize(960, 576));
    window->setFullscreen(true);
    ASSERT_TRUE(driver::rememberWindow(*window, ini));
    const std::string text = swtest::readFile(ini);
    EXPECT_NE(text.find("# mine\nlang = en\n"), std::string::npos);
    EXPECT_NE(text.find("[desktop]\nwindow_size = 960x576\nfullscreen = 1\n"), std::string::npos) << text;

    fw::Settings& settings = fw::Settings::instance();
    ASSERT_TRUE(settings.loadIni(ini));
    fw::SdlWindow::Config config;
    driver::applyRememberedWindow(config);
    EXPECT_EQ(config.pixelWidth, 960);
    EXPECT_EQ(config.pixelHeight, 576);
    EXPECT_TRUE(config.fullscreen);
    for (const char* key : {"lang", driver::kWindowSizeKey, driver::kFullscreenKey}) settings.unset(key);
}

}  // namespace
