// The device's two hardware keys (back and menu) and who hears them.
//
// Every registered delegate receives every key, in the order the delegates
// were added. Adding or removing a delegate while a key is being delivered
// takes effect after the delivery (a delegate removed by a key handler still
// receives that key if it comes later in the list; one added does not).
// Delegates that are fw::Refs are retained while registered.
#pragma once

#include <vector>

#include "platform/base/Ref.h"

namespace fw {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

enum class KeypadKey { Back, Menu };

class KeypadDispatcher {
public:
    static KeypadDispatcher* getInstance();

    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // A delegate already registered is not added twice.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    [[nodiscard]] bool contains(const KeypadDelegate* delegate) const;
    [[nodiscard]] std::size_t size() const { return delegates_.size(); }

    // Delivers the key; false when no delegate was registered to hear it.
    bool dispatchKeypad(KeypadKey key);

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        Ref* ref = nullptr;  // the delegate as a retained Ref, or null
    };
    struct PendingOp {
        bool add = false;
        Entry entry;  // null delegate with add=false: remove all
    };
    void doAdd(KeypadDelegate* delegate);
    void doRemove(KeypadDelegate* delegate);
    void doRemoveAll();

    std::vector<Entry> delegates_;
    std::vector<PendingOp> pending_;
    int dispatchDepth_ = 0;
};

}  // namespace fw
