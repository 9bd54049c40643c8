// stonewarden: the game's entry point. Everything lives in the driver
// (command line, settings, window or headless loop, scripts); main() only
// names the application delegate.
//
// The game's own delegate is not written yet: until it is, a placeholder
// first scene says so plainly. The back key (Esc) or closing the window ends
// it; scripts can drive and dump it like the real game. A battle can be
// started over it with the quick start (`--battle 3`, or the script command
// `battle 3 1`), which loads the game data the welcome screen would.
#include "driver/Main.h"

#include <memory>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/scene/Label.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextureCache.h"

namespace {

class PlaceholderLayer : public fw::LayerColor {
public:
    static PlaceholderLayer* create() { return fw::createWithInit<PlaceholderLayer>(); }

    bool init() override {
        if (!initWithColor(fw::Color4B{24, 32, 48, 255})) return false;
        const fw::Size win = fw::Director::getInstance()->getWinSize();
        addLine("Stone Warden", 40, win.height * 0.62f);
        addLine("The game's screens are not built yet.", 22, win.height * 0.45f);
        addLine("Only the platform layer runs so far. Esc quits.", 16, win.height * 0.35f);
        setKeypadEnabled(true);
        return true;
    }

    void keyBackClicked() override { fw::Director::getInstance()->end(); }

private:
    void addLine(const char* text, float size, float y) {
        fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", size);
        if (!label) return;
        label->setAnchorPoint(fw::Point(0.5f, 0.5f));
        label->setPosition(fw::Director::getInstance()->getWinSize().width / 2, y);
        addChild(label);
    }
};

class PlaceholderApp : public fw::Application {
public:
    // The game's singletons live until the delegate goes (after the
    // director has ended, so no scene holds on to them any more).
    ~PlaceholderApp() override {
        Util::destroyUtil();
        DataModel::destroyModel();
        KeyString::destroyKeyString();
        MyDbUtil::destroyMyDbUtil();
    }

    bool applicationDidFinishLaunching() override {
        fw::Director* director = fw::Director::getInstance();
        director->setAnimationInterval(1.0 / 60.0);
        // The game's pictures are stored scrambled; the quick start's
        // battle draws them.
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        fw::Scene* scene = fw::Scene::create();
        scene->addChild(PlaceholderLayer::create());
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        fw::Director::getInstance()->stopAnimation();
        fw::Director::getInstance()->pause();
        fw::AudioEngine::getInstance()->pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        fw::Director::getInstance()->startAnimation();
        fw::Director::getInstance()->resume();
        fw::AudioEngine::getInstance()->resumeBackgroundMusic();
    }
};

}  // namespace

int main(int argc, char** argv) {
    return driver::runMain(argc, argv, [] { return std::make_unique<PlaceholderApp>(); });
}
