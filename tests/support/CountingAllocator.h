// Counts the program's heap allocations, so that a test or a benchmark can
// show that some work allocates nothing: every form of operator new is
// replaced (plain, array, nothrow, aligned) and counted, the deletes
// forwarded to free().
//
// Include it in exactly one source file of a program (it defines the
// replacement functions); read the count with swtest::allocations().
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace swtest {

namespace counting {
inline std::atomic<std::uint64_t> count{0};

inline void* plain(std::size_t size) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

inline void* aligned(std::size_t size, std::align_val_t align) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    std::size_t alignment = static_cast<std::size_t>(align);
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}

// Out of line, so the compiler never sees free() meet a new-expression.
[[gnu::noinline]] inline void release(void* p) noexcept {
    std::free(p);
}
}  // namespace counting

// Allocations since the program started.
inline std::uint64_t allocations() {
    return counting::count.load(std::memory_order_relaxed);
}

}  // namespace swtest

void* operator new(std::size_t size) {
    if (void* p = swtest::counting::plain(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = swtest::counting::plain(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return swtest::counting::plain(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return swtest::counting::plain(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = swtest::counting::aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = swtest::counting::aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return swtest::counting::aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return swtest::counting::aligned(size, align);
}
void operator delete(void* p) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p) noexcept {
    swtest::counting::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    swtest::counting::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    swtest::counting::release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    swtest::counting::release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    swtest::counting::release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    swtest::counting::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    swtest::counting::release(p);
}
