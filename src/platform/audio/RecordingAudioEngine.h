// The headless audio engine: plays nothing, records the calls in order and
// keeps the state a real engine would have (which track, playing or paused,
// volumes, preloaded files), so tests and the driver's `dump audio` can see
// what the game asked for.
//
// The record is bounded: it keeps the last kCallLogSize calls in a ring of
// reused slots (a long headless battle plays thousands of effects), and
// counts every call. Once the ring is full, recording a call allocates
// nothing unless its strings outgrow the slot's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"

namespace fw {

class RecordingAudioEngine : public AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct Call {
        std::string op{};    // the method's name, e.g. "playBackgroundMusic"
        std::string file{};  // "" when the call takes none
        bool loop = false;     // play* only
        bool release = false;  // stopBackgroundMusic only
        float volume = 0;  // set*Volume only
        unsigned id = 0;   // effect id given or returned
    };

    static constexpr std::size_t kCallLogSize = 4096;

    // The kept calls, oldest first: indexable and iterable like a vector.
    class CallLog {
    public:
        class Iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = Call;
            using difference_type = std::ptrdiff_t;
            using pointer = const Call*;
            using reference = const Call&;
            Iterator() = default;
            Iterator(const CallLog* log, std::size_t index) : log_(log), index_(index) {}
            reference operator*() const { return (*log_)[index_]; }
            pointer operator->() const { return &(*log_)[index_]; }
            reference operator[](difference_type n) const { return (*log_)[index_ + static_cast<std::size_t>(n)]; }
            Iterator& operator++() { ++index_; return *this; }
            Iterator operator++(int) { Iterator old = *this; ++index_; return old; }
            Iterator& operator--() { --index_; return *this; }
            Iterator operator--(int) { Iterator old = *this; --index_; return old; }
            Iterator& operator+=(difference_type n) { index_ += static_cast<std::size_t>(n); return *this; }
            Iterator& operator-=(difference_type n) { index_ -= static_cast<std::size_t>(n); return *this; }
            friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
            friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
            friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) {
                return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
            friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

        private:
            const CallLog* log_ = nullptr;
            std::size_t index_ = 0;
        };
        using const_iterator = Iterator;
        using const_reverse_iterator = std::reverse_iterator<Iterator>;

        [[nodiscard]] std::size_t size() const { return size_; }
        [[nodiscard]] bool empty() const { return size_ == 0; }
        // The i-th kept call, 0 = the oldest.
        [[nodiscard]] const Call& operator[](std::size_t i) const { return slots_[(first_ + i) % capacity_]; }
        [[nodiscard]] const Call& front() const { return (*this)[0]; }
        [[nodiscard]] const Call& back() const { return (*this)[size_ - 1]; }
        [[nodiscard]] Iterator begin() const { return {this, 0}; }
        [[nodiscard]] Iterator end() const { return {this, size_}; }
        [[nodiscard]] const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
        [[nodiscard]] const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    private:
        friend class RecordingAudioEngine;
        explicit CallLog(std::size_t capacity) : capacity_(capacity) {}
        // The slot the next call goes into (the oldest one once full).
        Call& next();
        void clear() { first_ = size_ = 0; }

        std::vector<Call> slots_;  // grows to capacity_, then reused
        std::size_t capacity_;
        std::size_t first_ = 0;
        std::size_t size_ = 0;
    };

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = false) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return musicState_ == MusicState::Playing; }
    [[nodiscard]] float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    [[nodiscard]] float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void end() override;

    RecordingAudioEngine() = default;
    // A ring of `callLogSize` calls (at least 1).
    explicit RecordingAudioEngine(std::size_t callLogSize);

    // The last kept calls (at most the ring's size) since construction or
    // the last clearCalls(), in order.
    [[nodiscard]] const CallLog& calls() const { return calls_; }
    // Calls recorded since construction or the last clearCalls(), the
    // dropped oldest ones included.
    [[nodiscard]] std::uint64_t callCount() const { return callCount_; }
    void clearCalls();

    [[nodiscard]] MusicState musicState() const { return musicState_; }
    // The track last played (kept after a stop without release), "" if none.
    [[nodiscard]] const std::string& currentMusic() const { return music_; }
    [[nodiscard]] bool isMusicLooping() const { return musicLoop_; }
    [[nodiscard]] const std::set<std::string>& preloadedEffects() const { return preloaded_; }
    // Ids of the looping effects not yet stopped (one-shot effects end at once).
    [[nodiscard]] const std::set<unsigned>& activeLoopingEffects() const { return looping_; }

    // "stopped", "playing" or "paused".
    [[nodiscard]] static const char* stateName(MusicState state);

private:
    // A call's fields besides its name and file.
    struct Details {
        bool loop = false;
        bool release = false;
        float volume = 0;
        unsigned id = 0;
    };
    // Fills the next slot in place (its strings keep their buffers).
    void record(const char* op, const std::string& file, Details details);
    void record(const char* op, const std::string& file = {});

    CallLog calls_{kCallLogSize};
    std::uint64_t callCount_ = 0;
    MusicState musicState_ = MusicState::Stopped;
    std::string music_;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextEffectId_ = 1;
    std::set<std::string> preloaded_;
    std::set<unsigned> looping_;
};

}  // namespace fw
