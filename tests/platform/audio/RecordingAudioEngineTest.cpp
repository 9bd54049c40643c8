/*
 * Checks the audio engine that plays nothing and instead records each call and keeps the state
 * that the calls would lead to. Tests call the engine and then read back two things: the log of
 * calls, with operation, file, loop flag and id, and the derived state, such as music state,
 * volume and active loops. The log is bounded, so a total count is kept beside it. The engine used
 * by the process is a replaceable singleton, which one test swaps and then sets back to the
 * default.
 */
#include "platform/audio/RecordingAudioEngine.h"

#include <gtest/gtest.h>

namespace {

using fw::RecordingAudioEngine;
using State = RecordingAudioEngine::MusicState;

// Flattens the log to "op file", or just "op" when the call names no file, so a whole sequence can
// be compared at once.
std::vector<std::string> ops(const RecordingAudioEngine& e) {
    std::vector<std::string> out;
    for (const auto& c : e.calls()) out.push_back(c.op + (c.file.empty() ? "" : " " + c.file));
    return out;
}

TEST(RecordingAudioEngineTest, MusicStateFollowsTheCalls) {
    RecordingAudioEngine e;
    // Lambdas without captures convert to plain function pointers, so each row can carry its own
    // call.
    struct Step {
        void (*call)(RecordingAudioEngine&);
        State state;
        const char* music;
    };
    // The rows build on each other, as all run on one engine. A plain stop keeps the name of the
    // music; only the stop with release, in the last row, clears it.
    const Step steps[] = {
        {[](RecordingAudioEngine& a) { a.pauseBackgroundMusic(); }, State::Stopped, ""},  // nothing to pause
        {[](RecordingAudioEngine& a) { a.playBackgroundMusic("sound/menu.mp3", true); }, State::Playing, "sound/menu.mp3"},
        {[](RecordingAudioEngine& a) { a.pauseBackgroundMusic(); }, State::Paused, "sound/menu.mp3"},
        {[](RecordingAudioEngine& a) { a.resumeBackgroundMusic(); }, State::Playing, "sound/menu.mp3"},
        {[](RecordingAudioEngine& a) { a.playBackgroundMusic("sound/game.mp3", true); }, State::Playing, "sound/game.mp3"},
        {[](RecordingAudioEngine& a) { a.stopBackgroundMusic(); }, State::Stopped, "sound/game.mp3"},
        {[](RecordingAudioEngine& a) { a.resumeBackgroundMusic(); }, State::Stopped, "sound/game.mp3"},  // a stop is not a pause
        {[](RecordingAudioEngine& a) { a.stopBackgroundMusic(true); }, State::Stopped, ""},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].call(e);
        EXPECT_EQ(e.musicState(), steps[i].state) << "step " << i;
        EXPECT_EQ(e.isBackgroundMusicPlaying(), steps[i].state == State::Playing) << "step " << i;
        EXPECT_EQ(e.currentMusic(), steps[i].music) << "step " << i;
    }
    // The loop flag of the last play outlasts the stop and the release.
    EXPECT_TRUE(e.isMusicLooping());
    // Calls without effect, such as the pause with no music and the resume after a stop, are
    // logged too: eight rows, eight calls.
    EXPECT_EQ(e.calls().size(), std::size(steps));
    EXPECT_TRUE(e.calls().back().release);
    EXPECT_STREQ(RecordingAudioEngine::stateName(State::Paused), "paused");
}

TEST(RecordingAudioEngineTest, EffectsAreRecordedInOrderWithDistinctIds) {
    RecordingAudioEngine e;
    e.preloadEffect("sound/normal-button.mp3");
    e.preloadEffect("sound/key-button.mp3");
    unsigned a = e.playEffect("sound/normal-button.mp3");
    unsigned b = e.playEffect("sound/rain.mp3", true);
    e.setEffectsVolume(1.7f);
    e.stopAllEffects();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(ops(e), (std::vector<std::string>{"preloadEffect sound/normal-button.mp3",
                                                "preloadEffect sound/key-button.mp3",
                                                "playEffect sound/normal-button.mp3", "playEffect sound/rain.mp3",
                                                "setEffectsVolume", "stopAllEffects"}));
    // Entries 2 and 3 are the two plays, after the two preloads. Looping is off unless asked for.
    EXPECT_FALSE(e.calls()[2].loop);
    EXPECT_TRUE(e.calls()[3].loop);
    EXPECT_EQ(e.calls()[3].id, b);
    EXPECT_FLOAT_EQ(e.getEffectsVolume(), 1.0f);  // clamped
    // Stopping the effects empties the list of active loops, where the rain was, but leaves the
    // preloaded files known.
    EXPECT_EQ(e.preloadedEffects().size(), 2u);
    EXPECT_TRUE(e.activeLoopingEffects().empty());
    e.clearCalls();
    EXPECT_TRUE(e.calls().empty());
}

TEST(RecordingAudioEngineTest, TheProcessEngineDefaultsToARecorderAndCanBeReplaced) {
    // Dropping the instance makes the next getInstance() build a new recorder, so calls logged by
    // earlier tests cannot upset the count below.
    fw::AudioEngine::setInstance(nullptr);
    auto* first = dynamic_cast<RecordingAudioEngine*>(fw::AudioEngine::getInstance());
    ASSERT_NE(first, nullptr);
    fw::AudioEngine::getInstance()->playBackgroundMusic("sound/menu.mp3", true);
    EXPECT_EQ(first->calls().size(), 1u);

    auto mine = std::make_unique<RecordingAudioEngine>();
    // The raw pointer is taken before the move, because ownership passes to the engine slot and
    // mine is empty afterwards.
    RecordingAudioEngine* raw = mine.get();
    fw::AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(fw::AudioEngine::getInstance(), raw);
    // The music started above belongs to the previous engine; state does not carry over to a
    // replacement.
    EXPECT_FALSE(fw::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    fw::AudioEngine::setInstance(nullptr);
    EXPECT_NE(fw::AudioEngine::getInstance(), nullptr);
}

}  // namespace

namespace {

std::vector<unsigned> ids(const fw::RecordingAudioEngine& e) {
    std::vector<unsigned> out;
    for (const auto& c : e.calls()) out.push_back(c.id);
    return out;
}

TEST(RecordingAudioEngineTest, TheRecordKeepsTheLatestCallsAndCountsThemAll) {
    // Room for three calls: of the effects with ids 1 to 5 only 3, 4 and 5 remain, oldest first,
    // while callCount() still says 5.
    fw::RecordingAudioEngine e(3);
    for (int i = 0; i < 5; ++i) e.playEffect("sound/hit.mp3");
    EXPECT_EQ(e.callCount(), 5u);
    EXPECT_EQ(ids(e), (std::vector<unsigned>{3, 4, 5}));
    EXPECT_EQ(e.calls().front().id, 3u);
    EXPECT_EQ(e.calls().back().id, 5u);
    EXPECT_EQ(e.calls().rbegin()->id, 5u);
    // The distance between the iterators is the number of calls kept, not the total made.
    EXPECT_EQ(e.calls().end() - e.calls().begin(), 3);

    e.clearCalls();
    EXPECT_TRUE(e.calls().empty());
    // Clearing resets the total as well as the kept calls.
    EXPECT_EQ(e.callCount(), 0u);
    e.playBackgroundMusic("sound/a-rather-long-music-file-name.mp3", true);
    // Id 9 was never handed out, yet the call is recorded with it. It has no file or loop flag, so
    // whatever an earlier call left there must not show through.
    e.stopEffect(9);
    ASSERT_EQ(e.calls().size(), 2u);
    EXPECT_EQ(e.calls()[0].file, "sound/a-rather-long-music-file-name.mp3");
    EXPECT_TRUE(e.calls()[0].loop);
    EXPECT_EQ(e.calls()[1].op, "stopEffect");
    EXPECT_EQ(e.calls()[1].file, "") << "a reused slot forgets the last call's file";
    EXPECT_FALSE(e.calls()[1].loop);
    EXPECT_EQ(e.calls()[1].id, 9u);
}

}  // namespace
