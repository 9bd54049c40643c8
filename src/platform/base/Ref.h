// Intrusive reference counting and the autorelease pool.
//
// Every scene object, record and list entry derives from fw::Ref. A new Ref
// starts with a count of 1 that belongs to whoever called `new`; factories
// (`create()`) hand that reference to the current autorelease pool, which the
// director drains after every frame (tests drain it with
// AutoreleasePool::drainCurrent()). Keep an object past the frame by
// retaining it, or by holding it in a RefPtr or a retaining container.
#pragma once

#include <cstdint>
#include <vector>

namespace fw {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds one reference.
    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Hands one reference to the current autorelease pool, which releases it
    // when drained. Returns this for chaining.
    Ref* autorelease();

    [[nodiscard]] unsigned getReferenceCount() const { return refCount_; }
    // A process-wide serial number, handy for stable ordering and dumps.
    [[nodiscard]] std::uint64_t getId() const { return id_; }

protected:
    Ref();

private:
    unsigned refCount_ = 1;
    std::uint64_t id_ = 0;
};

// A stack of pools; the bottom one always exists. Objects autoreleased while
// a pool is on top go into that pool.
class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself
    ~AutoreleasePool();  // drains and pops itself
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Ref* object);
    // Releases every object added so far (once per time it was added).
    void drain();
    [[nodiscard]] bool contains(const Ref* object) const;
    [[nodiscard]] std::size_t size() const { return objects_.size(); }

    // The pool on top of the stack (creates the bottom pool on first use).
    static AutoreleasePool& current();
    static void drainCurrent() { current().drain(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> batch_;  // the batch being released; both buffers keep their capacity
    bool draining_ = false;
};

// Typed helper for factories: `return fw::autoreleased(new Foo)`.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// The two-phase construction the whole code base uses: allocate, run init(),
// hand to the pool on success, delete on failure. `T::init(args...)` returns
// bool.
template <class T, class... Args>
T* createWithInit(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace fw
