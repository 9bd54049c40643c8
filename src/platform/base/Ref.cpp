#include "platform/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace fw {

namespace {
std::uint64_t g_nextId = 1;

// Never destroyed: the bottom pool lives for the whole process and stays
// reachable through it (no exit-time destructor order to worry about).
std::vector<AutoreleasePool*>& poolStack() {
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}
}  // namespace

Ref::Ref() : id_(g_nextId++) {}

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain on a Ref that was already freed");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release on a Ref whose count is already 0 (over-release)");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool::AutoreleasePool() { poolStack().push_back(this); }

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it != stack.end()) stack.erase(it);
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    assert(!draining_ && "AutoreleasePool drained from inside a destructor it triggered");
    draining_ = true;
    // Releasing may autorelease further objects into this pool; keep going
    // until it stays empty. The two buffers trade places, so a pool drained
    // every frame stops allocating once it has held a frame's worth.
    while (!objects_.empty()) {
        batch_.swap(objects_);
        for (Ref* object : batch_) object->release();
        batch_.clear();
    }
    draining_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The bottom pool lives for the whole process.
        static AutoreleasePool* bottom = new AutoreleasePool();
        (void)bottom;
    }
    return *stack.back();
}

}  // namespace fw
