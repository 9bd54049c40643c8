/*
 * Builds animations from PNG files written to a temporary folder and checks their frames,
 * durations and named cache. Pictures load through the file and texture singletons, which are
 * reset around each test so that no picture or search root carries over.
 */
#include <gtest/gtest.h>

#include "GraphicsFixtures.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Animation.h"
#include "platform/scene/TextureCache.h"
#include "support/TestSupport.h"

namespace {

using fw::Animation;
using fw::AnimationCache;
using fw::Rect;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::FileUtils::getInstance().reset();
        // Relative names such as "run.png" now resolve to the folder where the tests write their
        // pictures.
        fw::FileUtils::getInstance().setAssetsRoot(dir.path());
        fw::TextureCache::getInstance()->reset();
    }
    // Lets go of the animations before the textures their frames use, and drains the pool last.
    // The temporary folder is a member, so it still exists while this runs.
    void TearDown() override {
        AnimationCache::getInstance()->removeAllAnimations();
        fw::TextureCache::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
        fw::AutoreleasePool::drainCurrent();
    }
    swtest::TempDir dir;
};

TEST_F(AnimationTest, OneRowSheetBecomesFramesWithADelayEach) {
    gfxtest::writePng(dir.file("run.png"), 64, 16);
    fw::Texture2D* sheet = fw::TextureCache::getInstance()->addImage("run.png");
    ASSERT_NE(sheet, nullptr);
    Animation* animation = Animation::create();
    // Cuts the 64-pixel sheet into four squares at x = 0, 16, 32 and 48, so frame 2 starts at 32.
    for (int i = 0; i < 4; ++i) animation->addSpriteFrameWithTexture(sheet, Rect(16.0f * i, 0, 16, 16));
    animation->setDelayPerUnit(0.15f);
    ASSERT_EQ(animation->getFrameCount(), 4u);
    EXPECT_EQ(animation->getFrames().at(2)->getRect(), Rect(32, 0, 16, 16));
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);

    // Duration covers one pass: four frames of 0.1 give 0.4, not 1.2 for the three loops.
    Animation* copy = Animation::createWithSpriteFrames(animation->getFrames(), 0.1f, 3);
    EXPECT_EQ(copy->getFrames().at(0), animation->getFrames().at(0)) << "frames are shared, not copied";
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.4f);
}

TEST_F(AnimationTest, FrameFromAFileIsTheWholePicture) {
    gfxtest::writePng(dir.file("effect.png"), 24, 12);
    Animation* animation = Animation::create();
    EXPECT_TRUE(animation->addSpriteFrameWithFileName("effect.png"));
    // Capture starts before the failing call so that its message is caught. The failed add must
    // leave the frame count at 1.
    fw::LogCapture log;
    EXPECT_FALSE(animation->addSpriteFrameWithFileName("absent.png"));
    EXPECT_TRUE(log.has("ANIMATION", "absent.png"));
    ASSERT_EQ(animation->getFrameCount(), 1u);
    EXPECT_EQ(animation->getFrames().at(0)->getRect(), Rect(0, 0, 24, 12));
}

TEST_F(AnimationTest, CacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* walk = Animation::create();
    cache->addAnimation(walk, "walk");
    // Drained before the lookup, so that only the cache's own hold keeps walk alive.
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(cache->animationByName("walk"), walk) << "the cache retains it";
    cache->removeAnimationByName("walk");
    fw::LogCapture log;
    // A miss gives null and logs the name asked for. From here walk may be gone, so it is not used
    // again.
    EXPECT_EQ(cache->animationByName("walk"), nullptr);
    EXPECT_TRUE(log.has("ANIMATION", "walk"));
}

}  // namespace
