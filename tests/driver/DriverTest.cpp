// The driver in-process against small fixture scenes, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "driver/BuiltinDumps.h"
#include "driver/Driver.h"
#include "driver/DumpRegistry.h"
#include "driver/Monkey.h"
#include "driver/ReplaySession.h"
#include "platform/actions/Actions.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/base/Clock.h"
#include "platform/base/RefPtr.h"
#include "platform/base/Random.h"
#include "platform/input/IMEDelegate.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/io/FileUtils.h"
#include "platform/io/Image.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TextureCache.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "support/TestSupport.h"

namespace driver {
namespace {

using fw::Point;

// A layer that hears single touches (targeted, swallowing) and the keys.
class RecordingLayer : public fw::Layer {
public:
    static RecordingLayer* create() { return fw::createWithInit<RecordingLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(fw::TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Returning true claims the touch. Without it the dispatcher would not send this layer the
    // moves and the end that belong to the same touch, and the drag test would see a lone "began".
    bool ccTouchBegan(fw::Touch* t) override {
        events.push_back({"began", t->getLocation()});
        return true;
    }
    void ccTouchMoved(fw::Touch* t) override { events.push_back({"moved", t->getLocation()}); }
    void ccTouchEnded(fw::Touch* t) override { events.push_back({"ended", t->getLocation()}); }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }

    struct Event {
        std::string phase;
        Point at;
    };
    std::vector<Event> events;
    int backs = 0;
    int menus = 0;
};

// Counts the life cycle notices and passes them on to the director as a game would: animation
// stops in the background and starts again in the foreground. The background test needs both
// halves, since it compares frame counts as well as notices.
class CountingApp : public fw::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        fw::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        fw::Director::getInstance()->startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

class DriverTest : public ::testing::Test {
protected:
    // The director is reset and the clock made virtual before any node exists, so each test starts
    // from the same state. The recording layer goes in at z -1, below whatever a test adds at the
    // default z of 0. The scene must have entered before a script runs, because a layer that is
    // not yet running hears no touches or keys.
    void SetUp() override {
        fw::Director::getInstance()->reset();
        fw::Clock::useVirtual(1'000'000);
        registerBuiltinDumps();
        scene_ = fw::Scene::create();
        layer_ = RecordingLayer::create();
        scene_->addChild(layer_, -1);
        fw::Director::getInstance()->runWithScene(scene_);
        fw::Director::getInstance()->step(0);  // the scene enters
    }
    // The director, the caches, the offscreen renderer and the clock are shared by the whole
    // process, so whatever a test leaves in them would reach the next one. The scene is dropped
    // first, then the frames and textures it used, and real time comes back last.
    void TearDown() override {
        fw::Director::getInstance()->reset();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
        fw::releaseOffscreenRenderer();
        fw::Clock::useReal();
    }

    // Runs `script` as standard input would; returns the exit code.
    int run(const std::string& script) {
        // Both outputs are emptied first, so a check after a run sees that run's text alone. The
        // driver is not rebuilt: its frame count and the scene carry over from one run to the next
        // within a test.
        std::istringstream in(script);
        out_.str("");
        err_.str("");
        return driver_.runStream(in, "t.txt");
    }

    // A cached frame "name" of a w x h white texture.
    static fw::SpriteFrame* frame(const std::string& name, int w = 40, int h = 20) {
        // Four bytes per pixel, all 255, make the texture opaque white. The frame covers the whole
        // texture, so a node showing it is w x h in size, which the box in the scene dump relies
        // on.
        auto* tex = fw::Texture2D::createWithRGBA(w, h, std::vector<std::uint8_t>(size_t(w * h * 4), 255));
        fw::SpriteFrame* f = fw::SpriteFrame::createWithTexture(tex, fw::Rect(0, 0, float(w), float(h)));
        fw::SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
        return f;
    }

    // The item keeps the bare pointer to the counter, so the counter must live as long as the item
    // can be tapped. The frame is cached under its name before the sprite looks it up.
    fw::MenuItemSprite* button(const std::string& frameName, int* clicks) {
        frame(frameName);
        auto* normal = fw::Sprite::createWithSpriteFrameName(frameName);
        return fw::MenuItemSprite::create(normal, nullptr, nullptr, [clicks](fw::Ref*) { ++*clicks; });
    }

    fw::HeadlessBackend backend_{fw::renderRunningSceneOffscreen};
    std::ostringstream out_;
    std::ostringstream err_;
    // Members are built in the order they are declared, so the driver has to stay below the
    // backend and the two streams that it is given. Destruction runs the other way round, and the
    // driver goes first.
    Driver driver_{backend_, out_, err_};
    fw::Scene* scene_ = nullptr;
    RecordingLayer* layer_ = nullptr;
};

TEST_F(DriverTest, TapFrameActivatesTheItemShowingThatFrame) {
    int start = 0, options = 0, hidden = 0, disabled = 0;
    fw::MenuItemSprite* a = button("start.png", &start);
    fw::MenuItemSprite* b = button("options.png", &options);
    fw::MenuItemSprite* c = button("hidden.png", &hidden);
    fw::MenuItemSprite* d = button("disabled.png", &disabled);
    a->setPosition(-200, 0);  // the menu's origin is the window centre
    b->setPosition(200, 100);
    c->setVisible(false);
    d->setEnabled(false);
    d->setPosition(0, -150);
    scene_->addChild(fw::Menu::create(a, b, c, d, nullptr));

    EXPECT_EQ(run("tapframe options.png\n"), kExitOk) << err_.str();
    EXPECT_EQ(options, 1);
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(layer_->events.empty()) << "the menu swallowed the tap";

    // Two taps in one script must give two activations. The first has to be released completely,
    // or the second could not press the item again.
    EXPECT_EQ(run("tapframe start.png\ntapframe start.png\n"), kExitOk);
    EXPECT_EQ(start, 2);

    struct Case {
        const char* script;
        const char* message;
    };
    // The hidden and disabled frames are loaded but no usable item shows them, which gives a
    // different message from a name that was never loaded. The second script puts a good command
    // first, so the reported line must be 2.
    for (const Case& k :
         {Case{"tapframe hidden.png\n",
               "t.txt:1: tapframe: no visible, touchable node shows the frame 'hidden.png'"},
          Case{"frames 1\ntapframe disabled.png\n", "t.txt:2: tapframe: no visible, touchable node"},
          Case{"tapframe nothing.png\n",
               "t.txt:1: tapframe: no sprite frame named 'nothing.png' is loaded"}}) {
        // A tap that finds no target is a failure of the run, not a bad script: the command itself
        // was well formed, so the exit code differs from that of an unknown command.
        EXPECT_EQ(run(k.script), kExitFailure) << k.script;
        EXPECT_EQ(err_.str().rfind(k.message, 0), 0u) << err_.str();
    }
    EXPECT_EQ(hidden + disabled, 0);
}

TEST_F(DriverTest, DragMovesThroughATargetedDelegateInWindowCoordinates) {
    // A 1600 x 960 device: design coordinates are doubled.
    fw::Director::getInstance()->setWinSize(fw::Size(1600, 960));
    ASSERT_EQ(run("drag 100 100 300 200 4\n"), kExitOk) << err_.str();
    const auto& e = layer_->events;
    // Six events are one "began", four "moved" for the four steps asked for, and one "ended".
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e.front().phase, "began");
    EXPECT_EQ(e.front().at, Point(200, 200));
    // The drag covers 200 by 100 window pixels in four steps, 50 by 25 each, which doubles to 100
    // by 50 in design units. Step 1 is therefore at (300, 250) and step 4 at (600, 400), so the
    // last move already reaches the point where the finger lifts.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(e[size_t(i)].phase, "moved");
        EXPECT_TRUE(e[size_t(i)].at.fuzzyEquals(Point(200 + 100.0f * i, 200 + 50.0f * i), 0.01f)) << i;
    }
    EXPECT_EQ(e.back().phase, "ended");
    EXPECT_EQ(e.back().at, Point(600, 400));
}

TEST_F(DriverTest, SingleTouchStepsAndTheirMisuse) {
    // A tap is a "began" and an "ended" with no move between them, so four commands give five
    // events.
    ASSERT_EQ(run("down 10 20\nmove 30 40\nup 50 60\ntap 5 5\n"), kExitOk) << err_.str();
    std::vector<std::string> phases;
    for (const auto& ev : layer_->events) phases.push_back(ev.phase);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended", "began", "ended"}));
    EXPECT_EQ(layer_->events[1].at, Point(30, 40));

    // The script before this one lifted its finger, so a move has nothing to act on. Touch
    // commands out of order count as a bad script, and the error carries the line where the order
    // broke.
    EXPECT_EQ(run("move 1 1\n"), kExitBadScript);
    EXPECT_EQ(err_.str(), "t.txt:1: move: no finger is down (use down first)\n");
    EXPECT_EQ(run("down 1 1\ndown 2 2\n"), kExitBadScript);
    EXPECT_EQ(err_.str(), "t.txt:2: down: the finger is already down\n");
}

TEST_F(DriverTest, KeysReachTheKeypadDelegate) {
    ASSERT_EQ(run("key back\nkey back\nkey menu\n"), kExitOk);
    EXPECT_EQ(layer_->backs, 2);
    EXPECT_EQ(layer_->menus, 1);
}

TEST_F(DriverTest, DumpSceneListsNodesWithVisibilityAndContent) {
    int clicks = 0;
    fw::MenuItemSprite* item = button("play.png", &clicks);
    item->setPosition(0, 0);  // window centre
    scene_->addChild(fw::Menu::create(item, nullptr));
    fw::Node* hiddenGroup = fw::Node::create();
    hiddenGroup->setVisible(false);
    hiddenGroup->setTag(7);
    scene_->addChild(hiddenGroup, 3);
    fw::Sprite* inside = fw::Sprite::createWithSpriteFrame(frame("gem.png", 10, 10));
    inside->setTag(8);
    hiddenGroup->addChild(inside);

    ASSERT_EQ(run("frames 1\ndump scene\n"), kExitOk) << err_.str();
    std::vector<nlohmann::json> nodes;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) nodes.push_back(nlohmann::json::parse(line));
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0]["kind"], "Scene");

    // Returns a pointer into nodes, or null when nothing matches. The list must not grow while
    // such a pointer is in use, since growing could move its elements.
    auto find = [&](auto pred) -> const nlohmann::json* {
        for (const auto& n : nodes) {
            if (pred(n)) return &n;
        }
        return nullptr;
    };
    const auto* itemNode = find([](const auto& n) { return n["kind"] == "MenuItemSprite"; });
    ASSERT_TRUE(itemNode);
    EXPECT_EQ((*itemNode)["touchable"], true);
    EXPECT_EQ((*itemNode)["visible"], true);
    // The item sits at (0, 0) in a menu whose origin is the window centre, so the dump must give
    // window coordinates: half of 800 and half of 480. Its 40 x 20 box then starts at 400 - 20 =
    // 380 and 240 - 10 = 230.
    EXPECT_EQ((*itemNode)["x"], 400.0);
    EXPECT_EQ((*itemNode)["y"], 240.0);
    EXPECT_EQ((*itemNode)["box"], nlohmann::json::parse("[380, 230, 40, 20]"));
    // Not every node shows a frame, so the lookup falls back to an empty name instead of requiring
    // the field.
    const auto* picture = find([](const auto& n) { return n.value("frame", "") == "play.png"; });
    ASSERT_TRUE(picture);
    EXPECT_EQ((*picture)["kind"], "Sprite");
    EXPECT_EQ((*picture)["parent"], (*itemNode)["id"]);
    EXPECT_EQ((*picture)["touchable"], false) << "the item is touchable, not its picture";

    const auto* group = find([](const auto& n) { return n["tag"] == 7; });
    const auto* gem = find([](const auto& n) { return n["tag"] == 8; });
    ASSERT_TRUE(group && gem);
    EXPECT_EQ((*group)["visible"], false);
    // The sprite's own flag was never cleared. The dump has to combine it with the flags of its
    // ancestors, or a script would take a hidden node for one on the screen.
    EXPECT_EQ((*gem)["visible"], false) << "hidden through its parent";
    EXPECT_EQ((*gem)["frame"], "gem.png");
    EXPECT_EQ((*group)["z"], 3);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(DriverTest, DumpTouchableIsTheScenesListingOfTheTouchableItemsAndTheirPictures) {
    int clicks = 0;
    fw::MenuItemSprite* play = button("play.png", &clicks);
    fw::MenuItemSprite* off = button("off.png", &clicks);
    off->setEnabled(false);
    off->setPosition(0, 60);
    scene_->addChild(fw::Menu::create(play, off, nullptr));
    fw::Node* hidden = fw::Node::create();
    hidden->setVisible(false);
    scene_->addChild(hidden, 3);
    // The secret item is enabled and visible by itself, and only the group above it hides it. The
    // late item is added at z 6, behind the group at z 3 in the listing, so its id shows whether
    // the short dump still counts the nodes it leaves out.
    hidden->addChild(fw::Menu::create(button("secret.png", &clicks), nullptr));
    scene_->addChild(fw::Sprite::createWithSpriteFrame(frame("gem.png")), 5);
    scene_->addChild(fw::Menu::create(button("late.png", &clicks), nullptr), 6);

    ASSERT_EQ(run("frames 1\ndump scene\n"), kExitOk) << err_.str();
    const std::vector<std::string> scene = linesOf(out_.str());
    // No frame runs between the two dumps, so both describe the same scene and their lines can be
    // compared as text.
    ASSERT_EQ(run("dump touchable\n"), kExitOk) << err_.str();
    const std::vector<std::string> touchable = linesOf(out_.str());

    // The whole listing's lines of the visible nodes that are touchable or
    // whose parent is, byte for byte (the ids after the hidden group too).
    std::map<long, bool> touchableById;
    std::vector<std::string> expected;
    std::vector<std::string> frames;
    for (const std::string& line : scene) {
        const nlohmann::json j = nlohmann::json::parse(line);
        touchableById[j["id"].get<long>()] = j["touchable"].get<bool>();
        // The lookup works because a parent is listed before its children, so its entry is already
        // in the map. A node whose parent has no line of its own, such as the scene, counts as
        // having no touchable parent.
        const auto parent = touchableById.find(j["parent"].get<long>());
        const bool parentTouchable = parent != touchableById.end() && parent->second;
        if (j["visible"] == true && (j["touchable"] == true || parentTouchable)) {
            expected.push_back(line);
            if (j.contains("frame")) frames.push_back(j["frame"]);
        }
    }
    EXPECT_EQ(touchable, expected);
    EXPECT_EQ(frames, (std::vector<std::string>{"play.png", "late.png"}))
        << "neither the disabled item, the hidden one nor a plain picture";
    // Guards against a short dump that is merely the full one: the two lists must really differ in
    // length.
    EXPECT_LT(touchable.size(), scene.size());
}

// Input handed over in pieces, as a pipe delivers a reader's batches: at
// the end of each piece a read would wait.
class PiecesInput : public std::streambuf {
public:
    explicit PiecesInput(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

protected:
    // Called when the current piece is used up, it makes the next piece the read area and returns
    // its first character without consuming it. Each piece must therefore hold at least one
    // character. The read area points into the stored strings, so pieces_ must not change while
    // the stream is in use.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (next_ >= pieces_.size()) return traits_type::eof();
        std::string& piece = pieces_[next_++];
        setg(piece.data(), piece.data(), piece.data() + piece.size());
        return traits_type::to_int_type(*gptr());
    }
    // Zero means that nothing is known to be ready once the read area is empty. A reader that asks
    // before reading learns there that the next read might wait, which is its cue to flush.
    std::streamsize showmanyc() override { return 0; }

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
};

// Output that keeps what each flush let out.
class FlushedOutput : public std::streambuf {
public:
    std::string text;
    std::vector<std::string> flushed;

protected:
    // No write area is ever set, so single characters arrive here and longer runs in xsputn. The
    // returned value must differ from end-of-file, which would tell the stream that the write
    // failed; not_eof sees to that even when c is end-of-file itself.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    // Stores the text added since the previous flush as one entry. A flush with nothing new leaves
    // no entry, so the test does not depend on how often the driver flushes, only on which text
    // goes out together.
    int sync() override {
        if (text.size() > sent_) flushed.push_back(text.substr(sent_));
        sent_ = text.size();
        return 0;
    }

private:
    std::size_t sent_ = 0;
};

TEST_F(DriverTest, HeadlessAnswersGoOutWhenTheInputRunsDry) {
    // The second piece ends inside a line: what came before it goes out
    // before the driver waits for the rest of that line.
    PiecesInput input({"frames 2\ndump end\ndump end\n", "dump end\nfra", "mes 1\ndump end\n"});
    std::istream in(&input);
    FlushedOutput output;
    std::ostream out(&output);
    // The fixture's driver writes to a plain string stream, so this test builds another one on the
    // flush-recording output.
    Driver driver(backend_, out, err_);
    ASSERT_EQ(driver.runStream(in, "stdin"), kExitOk) << err_.str();
    const std::string end = kEndLine;
    // The first piece holds two whole dumps, which go out together. The second gives one more
    // answer before the cut-off "fra", and the third completes that line and adds the last dump.
    // The two frame commands together make 2 + 1 = 3 frames.
    EXPECT_EQ(output.flushed, (std::vector<std::string>{end + end, end, end}));
    EXPECT_EQ(end, "{\"line\":\"end\"}\n");
    EXPECT_EQ(driver.frames(), 3);
}

TEST_F(DriverTest, DumpSceneNamesAssetFilesRelativeToTheAssetRoot) {
    swtest::TempDir dir;
    std::filesystem::create_directories(dir.file("image"));
    fw::RgbaImage px{2, 2, std::vector<std::uint8_t>(16, 255)};
    ASSERT_TRUE(fw::writePng(dir.file("image/dot.png"), px));
    fw::FileUtils::getInstance().setAssetsRoot(dir.path());
    fw::Sprite* sprite = fw::Sprite::create("image/dot.png");
    ASSERT_TRUE(sprite);
    sprite->setTag(42);
    scene_->addChild(sprite);
    ASSERT_EQ(run("dump scene\n"), kExitOk);
    // The dump is already in out_, so the asset root can be put back before the text is checked.
    fw::FileUtils::getInstance().reset();
    EXPECT_NE(out_.str().find("\"file\":\"image/dot.png\""), std::string::npos) << out_.str();
}

TEST_F(DriverTest, HeadlessTimeRunsInFixedStepsOnTheVirtualClock) {
    fw::Director* director = fw::Director::getInstance();
    const auto frames0 = director->getTotalFrames();
    const auto clock0 = fw::Clock::nowMillis();
    ASSERT_EQ(run("wait 1\nframes 30\n"), kExitOk);
    // One second of waiting is 60 frames at 1/60 s, and 30 more make 90, which is 1500 ms of
    // virtual time. The clock check allows 1 ms because a single step, about 16.67 ms, is not a
    // whole number of milliseconds.
    EXPECT_EQ(director->getTotalFrames() - frames0, 90u);
    EXPECT_NEAR(double(fw::Clock::nowMillis() - clock0), 1500.0, 1.0);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60.0f);
}

// A window stand-in: frames in real time, presents and screenshots counted.
class CountingWindow : public fw::Backend {
public:
    void pollEvents() override {}
    [[nodiscard]] bool quitRequested() const override { return false; }
    void present() override {
        // The count goes up before the callback runs, so inside onPresent it is the number of the
        // present being made, starting at 1.
        ++presents;
        if (onPresent) onPresent();
    }
    [[nodiscard]] bool saveScreenshot(const std::string&) override {
        ++screenshots;
        return true;
    }
    [[nodiscard]] bool isRealTime() const override { return true; }
    int presents = 0;
    int screenshots = 0;
    std::function<void()> onPresent;  // what drawing does besides
};

TEST_F(DriverTest, AWindowPresentsOnlyTheFramesWhereSomethingVisibleChangedAndLogsThem) {
    CountingWindow window;
    swtest::TempDir dir;
    fw::Sprite* sprite = fw::Sprite::create();
    scene_->addChild(sprite);
    // The second present draws a picture for the first time: it decodes.
    const std::uint8_t rgba[4] = {1, 2, 3, 255};
    fw::Image image;
    ASSERT_TRUE(image.initWithFileData(fw::Image::encodePng(1, 1, rgba)));
    // The reference keeps the texture alive over all the frames below, although no node in the
    // scene shows it.
    fw::RefPtr<fw::Texture2D> undecoded(fw::Texture2D::createWithImage(std::move(image)));
    ASSERT_TRUE(undecoded && !undecoded->isDecoded());
    // Reading the pixels forces the decoding, here in the middle of the second present. The log
    // must then charge it to that frame.
    window.onPresent = [&] {
        if (window.presents == 2) (void)undecoded->pixels();
    };
    {
        std::ostringstream out, err;
        Driver driver(window, out, err);
        ASSERT_TRUE(driver.setFrameLog(dir.file("frames.log")));
        // Frames 1 to 5: nothing moves after the first, so one present is enough. The move below
        // shows in frame 6, the running action in frames 11 to 14, the script adds 15 to 17 with
        // nothing new to show, and the scene switch appears in frame 18.
        driver.runFrames(5);
        EXPECT_EQ(window.presents, 1) << "the first frame, then a still scene";
        sprite->setPosition(10, 10);
        driver.runFrames(5);
        EXPECT_EQ(window.presents, 2) << "the frame of the move";
        fw::Action* move = sprite->runAction(fw::MoveBy::create(10, Point(100, 0)));
        driver.runFrames(4);
        EXPECT_EQ(window.presents, 6) << "a frame each step of a running move";
        // Without this the action, which lasts 10 seconds, would go on changing the picture, and
        // the three frames of the script would be presented too.
        sprite->stopAction(move);
        std::istringstream script("screenshot shot.png\nframes 3\n");
        ASSERT_EQ(driver.runStream(script, "t.txt"), kExitOk);
        EXPECT_EQ(window.screenshots, 1) << "a screenshot draws whatever changed";
        EXPECT_EQ(window.presents, 6);
        fw::Director::getInstance()->replaceScene(fw::Scene::create());
        driver.runFrames(3);
        EXPECT_EQ(window.presents, 7) << "the frame of the switch";
        EXPECT_FALSE(driver.setFrameLog(dir.file("no-such-folder/frames.log")));
        ASSERT_TRUE(driver.setFrameLog(dir.file("frames.log.2")));  // closes the first log
    }
    std::ifstream log(dir.file("frames.log"));
    std::vector<long long> frames, switches, decoded;
    double last = 0;
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        double seconds = 0, stepMs = 0, drawMs = 0, stepCpuMs = 0, drawCpuMs = 0;
        long long frame = 0, switched = 0, decodes = 0;
        std::string rest;
        // A line has exactly eight fields. Reading all of them must succeed, and a further read
        // must fail, so a column added to the log or taken from it breaks the test here.
        ASSERT_TRUE(fields >> seconds >> frame >> switched >> stepMs >> drawMs >> stepCpuMs >> drawCpuMs >> decodes)
            << line;
        EXPECT_FALSE(fields >> rest) << line;
        // Times may repeat but not run backwards from one line to the next.
        EXPECT_GE(seconds, last);
        for (const double ms : {stepMs, drawMs, stepCpuMs, drawCpuMs}) EXPECT_GE(ms, 0) << line;
        // The thread's CPU time within the same stretch of the wall clock.
        EXPECT_LE(stepCpuMs, stepMs + 0.5) << line;
        // A thread cannot use more CPU time than the wall clock shows for the same stretch. The
        // half millisecond allows for the two clocks being read at slightly different moments and
        // with different precision.
        EXPECT_LE(drawCpuMs, drawMs + 0.5) << line;
        last = seconds;
        frames.push_back(frame);
        switches.push_back(switched);
        decoded.push_back(decodes);
    }
    // Frames that were not presented leave no line, so the numbers have gaps: seven lines for the
    // seven presents out of 20 frames.
    EXPECT_EQ(frames, (std::vector<long long>{1, 6, 11, 12, 13, 14, 18}));
    // The second line belongs to frame 6, the second present, where the callback decoded the
    // texture. A decode is counted once and does not show again in later lines.
    EXPECT_EQ(decoded, (std::vector<long long>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(undecoded->isDecoded());
    ASSERT_EQ(switches.size(), 7u);
    EXPECT_EQ(switches.back(), switches.front() + 1) << "the switch is told in the frame that shows it";
}

TEST_F(DriverTest, BackgroundStopsFramesButNotTheWallClock) {
    CountingApp app;
    ASSERT_TRUE(app.launch());
    fw::Director* director = fw::Director::getInstance();
    const auto clock0 = fw::Clock::nowMillis();
    // Sixty frames at 1/60 s are 1000 ms, and the virtual clock must move that far even while the
    // director is stopped.
    ASSERT_EQ(run("background\nbackground\nframes 60\n"), kExitOk);
    EXPECT_EQ(app.backgrounds, 1) << "a repeated notice is dropped";
    const auto frames = director->getTotalFrames();
    EXPECT_NEAR(double(fw::Clock::nowMillis() - clock0), 1000.0, 1.0);
    ASSERT_EQ(run("foreground\nframes 6\n"), kExitOk);
    EXPECT_EQ(app.foregrounds, 1);
    // The starting count was taken after the background run, so the six frames are those asked for
    // after the return to the foreground.
    EXPECT_EQ(director->getTotalFrames() - frames, 6u);
}

TEST_F(DriverTest, ScreenshotsDecodeAndDrawOnlyWhenAsked) {
    swtest::TempDir dir;
    fw::RgbaImage red{8, 8, {}};
    // An 8 x 8 picture has 64 pixels, each appended as four bytes of opaque red.
    for (int i = 0; i < 64; ++i) red.pixels.insert(red.pixels.end(), {255, 0, 0, 255});
    ASSERT_TRUE(fw::writePng(dir.file("red.png"), red));
    fw::Sprite* sprite = fw::Sprite::create(dir.file("red.png"));
    ASSERT_TRUE(sprite);
    sprite->setPosition(400, 240);
    scene_->addChild(sprite);
    ASSERT_EQ(run("frames 10\ntap 1 1\n"), kExitOk);
    EXPECT_FALSE(sprite->getTexture()->isDecoded()) << "headless frames draw nothing";

    const std::string shot = dir.file("shot.png");
    ASSERT_EQ(run("screenshot " + shot + "\n"), kExitOk) << err_.str();
    EXPECT_TRUE(sprite->getTexture()->isDecoded());
    fw::RgbaImage image;
    ASSERT_TRUE(fw::readPng(shot, image));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    // The 8 x 8 sprite is centred on (400, 240), so this pixel lies inside it, while (10, 10) is
    // far outside and must show no red.
    EXPECT_EQ(image.at(400, 240).r, 255);
    EXPECT_EQ(image.at(400, 240).g, 0);
    EXPECT_EQ(image.at(10, 10).r, 0);

    // The path leads through folders that do not exist. The command is valid but the file cannot
    // be written, so the run reports a failure and not a bad script.
    EXPECT_EQ(run("screenshot " + dir.file("no/such/dir/x.png") + "\n"), kExitFailure);
    EXPECT_NE(err_.str().find("t.txt:1: screenshot: cannot write"), std::string::npos) << err_.str();
}

TEST_F(DriverTest, BadLinesStopTheRunWithTheirNumber) {
    const auto frames0 = fw::Director::getInstance()->getTotalFrames();
    EXPECT_EQ(run("frames 2\n# fine\nteleport 1 2\nframes 100\n"), kExitBadScript);
    EXPECT_EQ(err_.str(), "t.txt:3: unknown command 'teleport'\n");
    EXPECT_EQ(fw::Director::getInstance()->getTotalFrames() - frames0, 2u)
        << "nothing after the bad line ran";
    EXPECT_EQ(run("dump nosuch\n"), kExitBadScript);
    EXPECT_EQ(err_.str(), "t.txt:1: unknown dump 'nosuch'\n");
}

// Standard input that never ends its line, as /dev/zero would give.
class EndlessLine : public std::streambuf {
protected:
    int_type underflow() override {
        // Hands out the same 4096 zero bytes again and again, with no line end and no end of file.
        // A reader that waited for either would never return, so its own limit has to stop it.
        setg(chunk_, chunk_, chunk_ + sizeof chunk_);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    char chunk_[4096] = {};
};

TEST_F(DriverTest, StandardInputLinesAreCappedWithTheirNumber) {
    // The hash sign and the filler make a comment of exactly the permitted length, and the line
    // end is not counted. It passes, while one more character is refused, so the limit itself is
    // allowed. The final "frames 1" has no line end and must still be accepted.
    const std::string atCap = "#" + std::string(kMaxLineBytes - 1, 'c');
    EXPECT_EQ(run("frames 1\n" + atCap + "\nframes 1"), kExitOk) << err_.str();
    const auto frames0 = fw::Director::getInstance()->getTotalFrames();
    EXPECT_EQ(run("frames 1\n" + atCap + "c\nframes 100\n"), kExitBadScript);
    EXPECT_EQ(err_.str(), "t.txt:2: line longer than 65536 bytes\n");
    EXPECT_EQ(fw::Director::getInstance()->getTotalFrames() - frames0, 1u);

    EndlessLine endless;
    std::istream in(&endless);
    // This run calls the driver directly, without the helper that empties the error text, so the
    // earlier message is cleared by hand.
    err_.str("");
    EXPECT_EQ(driver_.runStream(in, "stdin"), kExitBadScript);
    EXPECT_EQ(err_.str(), "stdin:1: line longer than 65536 bytes\n");
}

TEST_F(DriverTest, QuitAndTheEndOfTheDirectorStopTheRun) {
    const auto frames0 = fw::Director::getInstance()->getTotalFrames();
    // Quitting is a normal end with the success code. The 50 frames after it must not run, which
    // the count of 1 below confirms.
    EXPECT_EQ(run("frames 1\nquit\nframes 50\n"), kExitOk);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(fw::Director::getInstance()->getTotalFrames() - frames0, 1u);
}

TEST_F(DriverTest, GameDumpsRegisterByName) {
    DumpRegistry& registry = DumpRegistry::instance();
    ASSERT_TRUE(registry.add("model", "test model", [] {
        // Two JSON objects, one per output line: the outer braces build the vector and each inner
        // pair builds an object with a single member.
        return std::vector<nlohmann::json>{{{"level", 3}}, {{"gold", 120}}};
    }));
    EXPECT_FALSE(registry.add("model", "again", [] { return std::vector<nlohmann::json>{}; }))
        << "first one stays";
    EXPECT_FALSE(registry.add("two words", "bad", [] { return std::vector<nlohmann::json>{}; }));
    EXPECT_EQ(run("dump model\n"), kExitOk);
    EXPECT_EQ(out_.str(), "{\"level\":3}\n{\"gold\":120}\n");
    // The registry outlives the test, so the name has to be removed. The run after it shows that a
    // removed dump is as unknown as one that was never added.
    EXPECT_TRUE(registry.remove("model"));
    EXPECT_EQ(run("dump model\n"), kExitBadScript);
}

TEST_F(DriverTest, TextDumpsPrintAsTheyStandAndParseForInProcessReaders) {
    DumpRegistry& registry = DumpRegistry::instance();
    // A text provider appends its lines to the given string, and the dump command prints them
    // unchanged, including the one that is not JSON. Reading the same dump through run() parses
    // line by line instead, so three lines yield two values.
    ASSERT_TRUE(registry.addText("lines", "test lines", [](std::string& out) {
        out += "{\"a\":1}\nnot json\n{\"b\":[1.5,2.0]}\n";
    }));
    EXPECT_FALSE(registry.addText("lines", "again", [](std::string&) {})) << "first one stays";
    EXPECT_FALSE(registry.addText("empty", "no provider", TextDumpProvider{}));
    EXPECT_EQ(run("dump lines\n"), kExitOk);
    EXPECT_EQ(out_.str(), "{\"a\":1}\nnot json\n{\"b\":[1.5,2.0]}\n");
    const std::vector<nlohmann::json> parsed = registry.run("lines");
    ASSERT_EQ(parsed.size(), 2u) << "the line that is not JSON is left out";
    EXPECT_EQ(parsed[0]["a"], 1);
    EXPECT_EQ(parsed[1]["b"][1], 2.0);
    EXPECT_TRUE(registry.remove("lines"));
}

TEST_F(DriverTest, AScriptOnStandardInputMayBeginWithAByteOrderMark) {
    EXPECT_EQ(run("\xEF\xBB\xBF" "frames 3\n"), kExitOk) << err_.str();
    EXPECT_EQ(driver_.frames(), 3);
    EXPECT_EQ(run("frames 1\n\xEF\xBB\xBF" "frames 1\n"), kExitBadScript);
    EXPECT_NE(err_.str().find("t.txt:2: unknown command"), std::string::npos) << err_.str();
}

TEST_F(DriverTest, DumpAudioShowsStateAndNewCallsOnly) {
    auto* engine = fw::AudioEngine::getInstance();
    engine->playBackgroundMusic("sound/menu.mp3", true);
    engine->playEffect("sound/click.mp3");
    ASSERT_EQ(run("dump audio\n"), kExitOk);
    std::istringstream lines(out_.str());
    std::vector<nlohmann::json> j;
    for (std::string line; std::getline(lines, line);) j.push_back(nlohmann::json::parse(line));
    // One line for the state comes first, then the calls in the order they were made, so the
    // effect played last is on the last line.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0]["state"], "playing");
    EXPECT_EQ(j[0]["music"], "sound/menu.mp3");
    EXPECT_EQ(j[0]["loop"], true);
    EXPECT_EQ(j.back()["op"], "playEffect");
    EXPECT_EQ(j.back()["file"], "sound/click.mp3");
    // The first dump used up the list of calls. With nothing played since, the second has the
    // state line alone.
    ASSERT_EQ(run("dump audio\n"), kExitOk);
    const std::string second = out_.str();
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 1) << "only the state: no new calls";
}

// A text field holding the keyboard.
class TypedField : public fw::IMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Takes the length as given and does not look for a terminating zero, so it appends exactly
    // the bytes it was handed.
    void insertText(const char* text, int len) override { typed.append(text, static_cast<size_t>(len)); }
    void deleteBackward() override { ++deletes; }
    std::string typed;
    int deletes = 0;
};

TEST_F(DriverTest, TheMonkeyTapsItemsTypesIntoTheFieldAndLeavesTheGamesRandomSourceAlone) {
    int clicks = 0;
    fw::MenuItemSprite* item = button("go.png", &clicks);
    scene_->addChild(fw::Menu::create(item, nullptr));
    TypedField field;
    ASSERT_TRUE(fw::IMEDispatcher::getInstance()->attachDelegateWithIME(&field));
    fw::Random::seed(5);
    // Works out the first number the game's source gives after seed 5. The source is then seeded
    // again, because drawing that number moved it on.
    const int firstDraw = [] {
        fw::Random::seed(5);
        return fw::Random::next();
    }();
    fw::Random::seed(5);

    // The monkey gets the same seed on purpose-built ground: had it drawn from the game's source,
    // the next number from there would no longer be the first of the sequence.
    Monkey monkey(driver_, 5);
    EXPECT_EQ(monkey.run(600), "");
    EXPECT_EQ(monkey.eventsSent(), 600);
    EXPECT_GT(clicks, 10);  // the only item on the screen: the most frequent event
    EXPECT_GT(layer_->backs, 0);
    EXPECT_FALSE(field.typed.empty());
    EXPECT_EQ(fw::Random::next(), firstDraw);  // the game's source never moved
    // The field is a local variable, so it must be detached before the test returns and the
    // dispatcher is left pointing at nothing.
    fw::IMEDispatcher::getInstance()->detachDelegateWithIME(&field);
}

TEST_F(DriverTest, ARecordingTagsEachInputWithTheFrameItReaches) {
    swtest::TempDir dir;
    RunRecorder recorder;
    Recording header;
    header.game = "test";
    std::string why;
    ASSERT_TRUE(recorder.start(dir.file("r.replay"), header, driver_, why)) << why;
    // Recording has to begin before the script runs and be finished before the file is read, as
    // the closing "end" line belongs to the text checked below.
    EXPECT_EQ(run("frames 3\ntap 10 20\nkey back\nbackground\nforeground\nframes 2\n"), kExitOk) << err_.str();
    ASSERT_TRUE(recorder.finish(why)) << why;
    const std::string text = swtest::readFile(dir.file("r.replay"));
    // After three frames the next one is 4, so the press is tagged 4. The release reaches frame 5
    // and the back key frame 6. Background and foreground have no frame between them and share 7.
    // The last two frames are 7 and 8, which gives "end 8".
    EXPECT_NE(text.find("events\n4 down 0 10 20\n5 up 0 10 20\n6 back\n7 background\n7 foreground\nend 8\n"),
              std::string::npos)
        << text;
    const std::optional<Recording> back = parseRecording(text, "test", why);
    ASSERT_TRUE(back) << why;
    // The closing "end" line is not an event, so the six lines after the heading parse to five.
    EXPECT_EQ(back->events.size(), 5u);
}

}  // namespace
}  // namespace driver
