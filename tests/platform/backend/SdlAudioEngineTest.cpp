// The SDL_mixer engine on SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/SdlAudioEngine.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace fw {
namespace {

// A second of 16-bit mono PCM at 22050 Hz as a WAV file's bytes.
std::string wavBytes() {
    // One second at two bytes a sample: 22050 samples make 44100 data bytes.
    const std::uint32_t rate = 22050, samples = rate, dataSize = samples * 2;
    std::string b;
    // WAV numbers are stored low byte first, whatever the host's byte order: 22050 (0x5622)
    // becomes 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(char(v & 0xff));
        b.push_back(char(v >> 8));
    };
    b += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36: 36 +
    // 44100 = 44136.
    u32(36 + dataSize);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame (2) and bits per sample (16); the three must
    // agree with the rate and the single channel.
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataSize);
    // A sawtooth that repeats every 50 samples, about 441 Hz. Its peak, 49 * 600 = 29400, stays
    // below 32767, so no sample wraps to a negative value.
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t((i % 50) * 600));
    return b;
}

class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the engine opens, since SDL picks its driver when audio starts; the 1
        // replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir_.file("sound"));
        // WAV data under an ".mp3" name, as the game's files are.
        swtest::writeFile(dir_.file("sound/menu.mp3"), wavBytes());
        swtest::writeFile(dir_.file("sound/click.mp3"), wavBytes());
        swtest::writeFile(dir_.file("sound/broken.mp3"), "not a sound at all");
        FileUtils::getInstance().setAssetsRoot(dir_.path());
        engine_ = SdlAudioEngine::open();
        // A fatal failure here keeps gtest from running the test body, so the tests use engine_
        // without a null check.
        ASSERT_TRUE(engine_) << "the dummy audio driver always opens";
    }
    void TearDown() override {
        // The engine goes while the sound files still exist; dir_ outlives TearDown. The FileUtils
        // singleton is then reset so this assets root does not reach the next test.
        engine_.reset();
        FileUtils::getInstance().reset();
    }
    swtest::TempDir dir_;
    std::unique_ptr<SdlAudioEngine> engine_;
};

TEST_F(SdlAudioEngineTest, MusicPlaysLoopingPausesResumesAndStops) {
    engine_->preloadBackgroundMusic("sound/menu.mp3");
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->playBackgroundMusic("sound/menu.mp3", true);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_EQ(engine_->currentMusic(), "sound/menu.mp3");
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->stopBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_EQ(engine_->currentMusic(), "sound/menu.mp3") << "a stop without release keeps the track";
    engine_->stopBackgroundMusic(true);
    EXPECT_EQ(engine_->currentMusic(), "");
}

TEST_F(SdlAudioEngineTest, EffectsPreloadPlayAndStop) {
    engine_->preloadEffect("sound/click.mp3");
    EXPECT_TRUE(engine_->isEffectLoaded("sound/click.mp3"));
    const unsigned a = engine_->playEffect("sound/click.mp3");
    // The second play loops, and must get an id of its own although the sound is the same.
    const unsigned b = engine_->playEffect("sound/click.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    engine_->stopAllEffects();
    engine_->unloadEffect("sound/click.mp3");
    EXPECT_FALSE(engine_->isEffectLoaded("sound/click.mp3"));
}

TEST_F(SdlAudioEngineTest, MissingOrUnreadableFilesLogOnceAndAreIgnored) {
    for (const char* file : {"sound/none.mp3", "sound/broken.mp3"}) {
        // A fresh capture for each file, so the count below starts from zero.
        LogCapture log;
        engine_->playBackgroundMusic(file, true);
        EXPECT_EQ(engine_->playEffect(file), 0u);
        // The third try at the same file: music, effect and preload together may leave just one
        // AUDIO line.
        engine_->preloadEffect(file);
        size_t lines = 0;
        for (const auto& line : log.lines()) lines += line.tag == "AUDIO" ? 1 : 0;
        EXPECT_EQ(lines, 1u) << file;
        EXPECT_TRUE(log.has("AUDIO", file));
        EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    }
}

}  // namespace
}  // namespace fw
