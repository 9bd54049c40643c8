// The window mode under a real (or virtual, Xvfb) display: open a window,
// draw a frame, take a screenshot, translate input, quit. Skipped when there
// is no display at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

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
#include "platform/scene/SpriteFrame.h"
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

namespace fw {
namespace {

// A rectangle of the colour it holds, changed without telling anyone: what
// a frame shows of it tells whether the frame was drawn there anew.
class Swatch : public Node {
public:
    static Swatch* create() { return createWithInit<Swatch>(); }
    void draw(RenderContext& ctx) override { ctx.drawColorRect(drawTransform(), Rect(0, 0, 60, 40), color); }
    Color4B color{255, 255, 0, 255};
};

// The pixel of a letterboxed picture at design point (x, y).
RgbaImage::Pixel atDesign(const RgbaImage& image, float x, float y) {
    const float scale = static_cast<float>(image.width) / 800;
    return image.at(static_cast<int>(x * scale), static_cast<int>((480 - y) * scale));
}

// The pixels where two pictures of one size differ by more than `levels`
// in a colour, outside the design rectangles `allowed` (grown by a pixel).
int differingPixels(const RgbaImage& a, const RgbaImage& b, int levels,
                    const std::vector<Rect>& allowed = {}) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    const float scale = static_cast<float>(a.width) / 800;
    auto isAllowed = [&](int x, int y) {
        for (const Rect& r : allowed) {
            if (x >= std::floor(r.getMinX() * scale) - 1 && x <= std::ceil(r.getMaxX() * scale) + 1 &&
                y >= std::floor((480 - r.getMaxY()) * scale) - 1 &&
                y <= std::ceil((480 - r.getMinY()) * scale) + 1)
                return true;
        }
        return false;
    };
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.at(x, y), q = b.at(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (d > levels && !isAllowed(x, y)) ++count;
        }
    }
    return count;
}

// The box of a node on the screen, in design points.
Rect boxOf(const Node* node) {
    const Size& size = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

// Its four edges, as thin rectangles.
std::vector<Rect> edgesOf(const std::vector<const Node*>& nodes) {
    std::vector<Rect> edges;
    for (const Node* node : nodes) {
        const Rect b = boxOf(node);
        edges.push_back(Rect(b.getMinX(), b.getMinY(), 0, b.size.height));
        edges.push_back(Rect(b.getMaxX(), b.getMinY(), 0, b.size.height));
        edges.push_back(Rect(b.getMinX(), b.getMinY(), b.size.width, 0));
        edges.push_back(Rect(b.getMinX(), b.getMaxY(), b.size.width, 0));
    }
    return edges;
}

// Frames kept in a target texture, as with a GPU renderer whose back buffer
// holds nothing after a present: a frame in which only animations changed
// redraws their boxes alone into the kept frame, and shows what drawing it
// whole shows, and what drawing straight into the window shows, at 1:1
// (where the renderer keeps a picture of its own inside the frame), scaled
// with bars at the sides and at a fractional scale with bars above and
// below. Scaled, two renderers' own roundings show: SDL's software renderer
// scales a clipped copy from a slightly different source position (a level
// of difference inside the redrawn boxes), and at the fractional scale GL
// fills an edge that falls exactly on a pixel centre on the other side in a
// texture (its rows run the other way there): those pixels may differ, no
// other.
TEST(SdlWindowKeptFrame, ABoxRedrawnIntoTheKeptFrameShowsWhatTheWholeFrameShows) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    // The ground, kept by the renderer as a picture of its own at 1:1: a
    // gradient, so that a shifted copy shows.
    std::vector<std::uint8_t> ground(800 * 480 * 4);
    for (std::size_t i = 0; i < ground.size(); i += 4) {
        const std::size_t p = i / 4;
        ground[i] = static_cast<std::uint8_t>(p % 800 / 4);
        ground[i + 1] = static_cast<std::uint8_t>(p / 800 / 2);
        ground[i + 2] = 90;
        ground[i + 3] = 255;
    }
    Sprite* back = Sprite::createWithTexture(Texture2D::createWithRGBA(800, 480, std::move(ground)));
    back->setAnchorPoint(Point(0, 0));
    back->setKeptPicture(true);
    scene->addChild(back);
    // Two frames side by side: red, then green.
    std::vector<std::uint8_t> sheetPixels(40 * 20 * 4);
    for (std::size_t i = 0; i < sheetPixels.size(); i += 4) {
        const bool first = i / 4 % 40 < 20;
        sheetPixels[i] = first ? 255 : 0;
        sheetPixels[i + 1] = first ? 0 : 255;
        sheetPixels[i + 3] = 255;
    }
    RefPtr<Texture2D> sheet = Texture2D::createWithRGBA(40, 20, std::move(sheetPixels));
    auto frame = [&](int i) {
        return SpriteFrame::createWithTexture(sheet.get(), Rect(20.0f * i, 0, 20, 20));
    };
    Sprite* animated[2] = {Sprite::createWithSpriteFrame(frame(0)), Sprite::createWithSpriteFrame(frame(0))};
    animated[0]->setPosition(100, 100);
    animated[1]->setPosition(403.3f, 251.6f);
    for (Sprite* s : animated) scene->addChild(s);
    // Half-transparent white over part of the first one.
    std::vector<std::uint8_t> white(30 * 30 * 4, 255);
    Sprite* over = Sprite::createWithTexture(Texture2D::createWithRGBA(30, 30, std::move(white)));
    over->setPosition(112, 112);
    over->setOpacity(128);
    scene->addChild(over);
    Swatch* swatch = Swatch::create();
    swatch->setPosition(600, 300);
    scene->addChild(swatch);
    director->runWithScene(scene);
    director->step(0);

    struct Case {
        int width, height;
    };
    const Case sizes[] = {{800, 480}, {2000, 960}, {1000, 700}};
    // Opens a window keeping its frames as asked, at each size in turn,
    // and calls `frameAt` with it; false when the display cannot.
    auto eachSize = [&](SdlWindow::Config::Keeping keeping,
                        const std::function<void(SdlWindow&, int)>& frameAt) {
        SdlWindow::Config config;
        config.nativeMessageBoxes = false;
        config.keeping = keeping;
        std::unique_ptr<SdlWindow> window = SdlWindow::open(config);
        if (!window) return false;
        for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) {
            SDL_SetWindowSize(window->sdlWindow(), sizes[i].width, sizes[i].height);
            SDL_Delay(100);
            window->pollEvents();
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(window->renderer().sdlRenderer(), &w, &h);
            if (w != sizes[i].width || h != sizes[i].height) return false;
            frameAt(*window, i);
        }
        return true;
    };

    RgbaImage kept[std::size(sizes)];
    const bool opened = eachSize(SdlWindow::Config::Keeping::Target, [&](SdlWindow& window, int i) {
        SCOPED_TRACE(testing::Message() << sizes[i].width << "x" << sizes[i].height);
        ASSERT_TRUE(window.drawsIntoTarget());
        for (Sprite* s : animated) s->setDisplayFrame(frame(0));
        window.present();
        director->didPresent();
        // Only the animations change, and the swatch unseen.
        swatch->color = Color4B{0, 255, 255, 255};
        for (Sprite* s : animated) s->setDisplayFrame(frame(1));
        std::vector<Rect> redrawn;
        ASSERT_TRUE(director->changedAreas(1, redrawn));
        window.present();
        director->didPresent();
        RgbaImage partial;
        ASSERT_TRUE(window.readKeptFrame(partial));
        EXPECT_EQ(partial.width, sizes[i].width == 1000 ? 1000 : 800 * sizes[i].height / 480);
        EXPECT_EQ(atDesign(partial, 95, 95).g, 255) << "the new frame";
        EXPECT_EQ(atDesign(partial, 610, 310).b, 0) << "outside the boxes, the kept frame as it was";
        // Drawn whole, with the swatch as it was.
        swatch->color = Color4B{255, 255, 0, 255};
        director->setNeedsDraw();
        window.present();
        director->didPresent();
        ASSERT_TRUE(window.readKeptFrame(kept[i]));
        for (Rect& r : redrawn) {
            const float x0 = std::floor(r.getMinX()), y0 = std::floor(r.getMinY());
            r = Rect(x0, y0, std::ceil(r.getMaxX()) - x0, std::ceil(r.getMaxY()) - y0);
        }
        const bool scaled = i > 0;
        EXPECT_EQ(differingPixels(partial, kept[i], 0, scaled ? redrawn : std::vector<Rect>{}), 0)
            << "the frame with its boxes redrawn differs from the whole frame";
        EXPECT_EQ(differingPixels(partial, kept[i], scaled ? 1 : 0), 0)
            << "the frame with its boxes redrawn differs from the whole frame";
    });
    if (!opened) {
        director->reset();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        GTEST_SKIP() << "the display did not open or resize the window";
    }
    // The same frames drawn straight into the window.
    eachSize(SdlWindow::Config::Keeping::None, [&](SdlWindow& window, int i) {
        SCOPED_TRACE(testing::Message() << sizes[i].width << "x" << sizes[i].height);
        EXPECT_FALSE(window.drawsIntoTarget());
        RgbaImage direct;
        EXPECT_FALSE(window.readKeptFrame(direct));
        // A GL back buffer takes the window's new size at the next present.
        window.present();
        window.renderer().beginFrame();
        director->drawScene(window.renderer());
        ASSERT_TRUE(window.renderer().readPixels(direct));
        const std::vector<Rect> edges =
            i == 2 ? edgesOf({animated[0], animated[1], over, swatch}) : std::vector<Rect>{};
        EXPECT_EQ(differingPixels(direct, kept[i], 0, edges), 0)
            << "the kept frame differs from drawing into the window";
    });
    director->reset();
}

}  // namespace
}  // namespace fw
