#include "platform/input/KeypadDispatcher.h"

#include <algorithm>

#include "platform/base/Ref.h"

namespace fw {

namespace {
void retainIfRef(KeypadDelegate* d) {
    if (auto* ref = dynamic_cast<Ref*>(d)) ref->retain();
}
void releaseIfRef(KeypadDelegate* d) {
    if (auto* ref = dynamic_cast<Ref*>(d)) ref->release();
}
}  // namespace

KeypadDispatcher* KeypadDispatcher::getInstance() {
    static KeypadDispatcher instance;
    return &instance;
}

KeypadDispatcher::~KeypadDispatcher() { doRemoveAll(); }

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        retainIfRef(delegate);
        pending_.push_back({true, delegate});
        return;
    }
    doAdd(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        retainIfRef(delegate);
        pending_.push_back({false, delegate});
        return;
    }
    doRemove(delegate);
}

void KeypadDispatcher::removeAllDelegates() {
    if (dispatchDepth_ > 0) {
        pending_.push_back({false, nullptr});
        return;
    }
    doRemoveAll();
}

bool KeypadDispatcher::contains(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::doAdd(KeypadDelegate* delegate) {
    if (contains(delegate)) return;
    retainIfRef(delegate);
    delegates_.push_back(delegate);
}

void KeypadDispatcher::doRemove(KeypadDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end()) return;
    delegates_.erase(it);
    releaseIfRef(delegate);
}

void KeypadDispatcher::doRemoveAll() {
    std::vector<KeypadDelegate*> old;
    old.swap(delegates_);
    for (KeypadDelegate* d : old) releaseIfRef(d);
}

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    if (delegates_.empty()) return false;
    ++dispatchDepth_;
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        if (key == KeypadKey::Back) delegates_[i]->keyBackClicked();
        else delegates_[i]->keyMenuClicked();
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) {
        while (!pending_.empty()) {
            std::vector<PendingOp> ops;
            ops.swap(pending_);
            for (const PendingOp& op : ops) {
                if (op.add) doAdd(op.delegate);
                else if (op.delegate) doRemove(op.delegate);
                else doRemoveAll();
            }
            for (const PendingOp& op : ops) {
                if (op.delegate) releaseIfRef(op.delegate);
            }
        }
    }
    return true;
}

}  // namespace fw
