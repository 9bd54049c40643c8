// A hint that memory will be read soon. The per-frame walks over thousands
// of separate heap objects (a battle's timers, actions and units) ask for
// the objects a few steps ahead while they work on the current one, so that
// the cache misses of a crowded frame overlap instead of queueing one after
// another. A hint only: it never faults and changes no result.
#pragma once

#include <cstddef>
#include <vector>

namespace fw {

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#if !defined(__clang__)
    // GCC counts the hint as no effect at all: a helper made only of hints
    // would be found to do nothing and its calls dropped. The empty asm is
    // an effect it must keep (it emits no instruction).
    __asm__ volatile("");
#endif
#else
    (void)address;
#endif
}

// The start of the object and its second cache line (the fields a walk
// reads rarely sit in the first one alone).
inline void prefetchObject(const void* address) {
    prefetch(address);
    prefetch(static_cast<const char*>(address) + 64);
}

// One step of a walk over `walk` (pointers to entries, each holding a list
// of the objects the step works on), at index i: asks for the entry twelve
// ahead, its list's buffer (`buffer(entry)`) eight ahead and the objects
// themselves (`objects(entry)`, which prefetches them) four ahead, so that
// each link has arrived by the time the next one is read.
template <class Entry, class Buffer, class Objects>
void prefetchWalk(const std::vector<Entry*>& walk, std::size_t i, Buffer buffer, Objects objects) {
    constexpr std::size_t kEntryAhead = 12, kBufferAhead = 8, kObjectsAhead = 4;
    const std::size_t n = walk.size();
    if (i + kEntryAhead < n) prefetch(walk[i + kEntryAhead]);
    if (i + kBufferAhead < n) prefetch(buffer(*walk[i + kBufferAhead]));
    if (i + kObjectsAhead < n) objects(*walk[i + kObjectsAhead]);
}

}  // namespace fw
