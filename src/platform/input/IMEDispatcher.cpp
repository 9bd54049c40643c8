/*
 * Holds the registered delegates, the one that is attached and whether the keyboard is open, and
 * turns changes of attachment into callbacks. Attaching and detaching ask for consent first, then
 * change attached_, tell the delegates concerned and only then open or close the keyboard. Opening
 * and closing call the listener and walk the delegate list twice, for the "will" and the "did"
 * notification. Handlers may add or remove delegates during such a walk, so removal then only
 * blanks a slot and notifyAll sweeps the list afterwards.
 */
#include "platform/input/IMEDispatcher.h"

#include <algorithm>

#include "platform/app/Director.h"
#include "platform/base/Log.h"

namespace fw {

namespace {
Size defaultWindowSize() {
    return Director::getInstance()->getWinSize();
}
}  // namespace

// Never destroyed: delegates released at exit could otherwise reach a
// dispatcher that static destruction has already taken down.
IMEDispatcher* IMEDispatcher::getInstance() {
    static IMEDispatcher* const instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::isRegistered(const IMEDelegate* delegate) const {
    // The null test comes first because a slot blanked during a walk is null too, and a search for
    // null would find it.
    return delegate && std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) return;
    delegates_.push_back(delegate);
}

// A delegate dies here: it can no longer be told anything, so it is simply
// forgotten; if it held the keyboard, the keyboard closes for the others.
void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end()) return;
    // Erasing during a walk would shift the later entries under notifyAll's index: with A, B, C
    // and B removed at index 1, C would move to 1 and be skipped.
    if (walkDepth_ > 0)
        *it = nullptr;
    else
        delegates_.erase(it);
    // No consent is asked here. attached_ is cleared before the keyboard closes, so handlers of
    // the hide notifications find nothing attached.
    if (attached_ == delegate) {
        attached_ = nullptr;
        closeKeyboard();
    }
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!isRegistered(delegate)) {
        FW_LOGD("IME", "attach of an unregistered delegate %p refused", static_cast<void*>(delegate));
        return false;
    }
    if (attached_ == delegate) return false;
    if (attached_) {
        // The holder is asked first, and if it refuses, the newcomer is not asked at all. Nothing
        // has changed yet when either says no.
        if (!attached_->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        IMEDelegate* old = attached_;
        // Switched before both callbacks, so each of them already sees the new delegate as the
        // attached one.
        attached_ = delegate;
        old->didDetachWithIME();
        delegate->didAttachWithIME();
        return true;
    }
    if (!delegate->canAttachWithIME()) return false;
    attached_ = delegate;
    delegate->didAttachWithIME();
    openKeyboard();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    closeKeyboard();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, int len) {
    if (!attached_ || !text || len <= 0) return;
    attached_->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

const char* IMEDispatcher::getContentText() const {
    return attached_ ? attached_->getContentText() : "";
}

void IMEDispatcher::notifyAll(Notify fn, IMEKeyboardNotificationInfo& info) {
    // Counts nested walks, since a handler may attach or detach a delegate and so start another
    // walk inside this one.
    ++walkDepth_;
    // An index survives the reallocation that addDelegate may cause, where an iterator would not.
    // The size is read anew on each pass, so a delegate added by a handler hears this notification
    // too.
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        if (delegates_[i]) (delegates_[i]->*fn)(info);
    }
    --walkDepth_;
    // Only the outermost walk sweeps out the null slots; an inner one would shift entries the
    // outer walk has yet to reach.
    if (walkDepth_ == 0)
        delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardWillShow, info);
}
void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardDidShow, info);
}
void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardWillHide, info);
}
void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardDidHide, info);
}

Rect IMEDispatcher::getKeyboardRect() const {
    if (!screenKeyboard_) return Rect(0, 0, 0, 0);
    if (keyboardRect_.size.width > 0 && keyboardRect_.size.height > 0) return keyboardRect_;
    const Size win = defaultWindowSize();
    // A 960 x 640 window gives a rectangle 960 wide and 256 high at the origin.
    return Rect(0, 0, win.width, win.height * 0.4f);
}

void IMEDispatcher::openKeyboard() {
    if (keyboardShown_) return;
    // Set before the listener and the handlers run, so that a nested call to openKeyboard returns
    // at once.
    keyboardShown_ = true;
    const Rect onScreen = getKeyboardRect();
    IMEKeyboardNotificationInfo info;
    // One keyboard height lower: (0, 0, 960, 256) on screen begins at (0, -256, 960, 256).
    info.begin = Rect(onScreen.origin.x, onScreen.origin.y - onScreen.size.height, onScreen.size.width,
                      onScreen.size.height);
    info.end = onScreen;
    info.duration = duration_;
    if (listener_) listener_(true);
    // Both walks share one info object, so a change a handler makes to it is seen by those called
    // later.
    dispatchKeyboardWillShow(info);
    dispatchKeyboardDidShow(info);
}

void IMEDispatcher::closeKeyboard() {
    if (!keyboardShown_) return;
    keyboardShown_ = false;
    const Rect onScreen = getKeyboardRect();
    IMEKeyboardNotificationInfo info;
    info.begin = onScreen;
    info.end = Rect(onScreen.origin.x, onScreen.origin.y - onScreen.size.height, onScreen.size.width,
                    onScreen.size.height);
    info.duration = duration_;
    if (listener_) listener_(false);
    dispatchKeyboardWillHide(info);
    dispatchKeyboardDidHide(info);
}

}  // namespace fw
