/*
 * Delivers the back and menu keys to a list of registered delegates. Adds and removals go through
 * one gate: while dispatchDepth_ is zero they change delegates_ at once, otherwise they are queued
 * in pending_ and replayed, in the order asked, when the outermost dispatchKeypad ends. So
 * delegates_ stays fixed while it is being walked. Each list entry and each queued operation holds
 * its own reference on a delegate that is a Ref; other delegates are borrowed and must outlive
 * both.
 */
#include "platform/input/KeypadDispatcher.h"

#include <algorithm>

#include "platform/base/Ref.h"

namespace fw {

namespace {
// Looked up once while the delegate is surely alive.
Ref* retainIfRef(KeypadDelegate* d) {
    // A cross-cast: KeypadDelegate does not derive from Ref, so this succeeds only for objects
    // that inherit both, and gives null for the rest. The result is stored so that releasing needs
    // no second cast.
    auto* ref = dynamic_cast<Ref*>(d);
    if (ref) ref->retain();
    return ref;
}
void release(Ref* ref) {
    if (ref) ref->release();
}
}  // namespace

// Never destroyed: delegates released at exit could otherwise reach a
// dispatcher that static destruction has already taken down.
KeypadDispatcher* KeypadDispatcher::getInstance() {
    static KeypadDispatcher* const instance = new KeypadDispatcher();
    return instance;
}

KeypadDispatcher::~KeypadDispatcher() {
    doRemoveAll();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        pending_.push_back({true, {delegate, retainIfRef(delegate)}});
        return;
    }
    doAdd(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        // The reference taken here keeps the delegate alive until the queued removal has run, even
        // if its owner lets go of it inside the key handler.
        pending_.push_back({false, {delegate, retainIfRef(delegate)}});
        return;
    }
    doRemove(delegate);
}

void KeypadDispatcher::removeAllDelegates() {
    if (dispatchDepth_ > 0) {
        pending_.push_back({false, {}});
        return;
    }
    doRemoveAll();
}

bool KeypadDispatcher::contains(const KeypadDelegate* delegate) const {
    return std::any_of(delegates_.begin(), delegates_.end(),
                       [&](const Entry& e) { return e.delegate == delegate; });
}

void KeypadDispatcher::doAdd(KeypadDelegate* delegate) {
    // Tested before retaining, so a repeated add takes no second reference that one removal would
    // leave behind.
    if (contains(delegate)) return;
    delegates_.push_back({delegate, retainIfRef(delegate)});
}

void KeypadDispatcher::doRemove(KeypadDelegate* delegate) {
    auto it = std::find_if(delegates_.begin(), delegates_.end(),
                           [&](const Entry& e) { return e.delegate == delegate; });
    if (it == delegates_.end()) return;
    // Copied out because erase destroys the entry. Releasing may run the delegate's destructor,
    // which may call removeDelegate again; by then the list no longer holds it.
    Ref* ref = it->ref;
    delegates_.erase(it);
    release(ref);
}

void KeypadDispatcher::doRemoveAll() {
    std::vector<Entry> old;
    old.swap(delegates_);
    for (const Entry& e : old) release(e.ref);
}

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    if (delegates_.empty()) return false;
    ++dispatchDepth_;
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        if (key == KeypadKey::Back)
            delegates_[i].delegate->keyBackClicked();
        else
            delegates_[i].delegate->keyMenuClicked();
    }
    --dispatchDepth_;
    // Only the outermost delivery replays the queue, since a handler may itself dispatch a key.
    // With A, B registered, a handler that removes A and adds it again leaves B, A.
    if (dispatchDepth_ == 0) {
        while (!pending_.empty()) {
            std::vector<PendingOp> ops;
            ops.swap(pending_);
            for (const PendingOp& op : ops) {
                if (op.add)
                    doAdd(op.entry.delegate);
                else if (op.entry.delegate)
                    doRemove(op.entry.delegate);
                else
                    doRemoveAll();
            }
            for (const PendingOp& op : ops) release(op.entry.ref);
        }
    }
    return true;
}

}  // namespace fw
