// The input method: which IMEDelegate receives typed text, and the soft
// keyboard that opens while one is attached.
//
// Attaching a delegate when none is attached opens the keyboard: every
// registered delegate hears keyboardWillShow and then keyboardDidShow with
// begin = the keyboard's rectangle just below the screen and end = its
// rectangle on screen. Detaching the attached delegate closes it
// (keyboardWillHide, keyboardDidHide, begin and end swapped). Moving the
// attachment from one delegate to another keeps the keyboard open.
// The keyboard rectangle defaults to the lower 40 % of the Director's window.
//
// The backend feeds typed text with dispatchInsertText / dispatchDeleteBackward;
// they reach the attached delegate only. A backend with a real on-screen
// keyboard may also send the notifications itself (dispatchKeyboard*).
#pragma once

#include <functional>
#include <vector>

#include "platform/input/IMEDelegate.h"

namespace fw {

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    IMEDispatcher() = default;
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    // Registration (IMEDelegate's constructor and destructor call these).
    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

    // See the file comment. False when the delegate is not registered, is
    // already in the wanted state, or it (or the delegate it would replace)
    // refuses.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    [[nodiscard]] IMEDelegate* getAttachedDelegate() const { return attached_; }

    // Typed text for the attached delegate (none attached: dropped).
    void dispatchInsertText(const char* text, int len);
    void dispatchDeleteBackward();
    // The attached delegate's text, "" when none is attached.
    [[nodiscard]] const char* getContentText() const;

    // Notifications to every registered delegate, in registration order.
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    [[nodiscard]] bool isKeyboardShown() const { return keyboardShown_; }
    // The keyboard's rectangle on screen; a zero-sized rect restores the default.
    void setKeyboardRect(const Rect& rect) { keyboardRect_ = rect; }
    [[nodiscard]] Rect getKeyboardRect() const;
    // Whether typing brings up a keyboard on the screen (a phone; the
    // default). Without one (a desktop with a real keyboard) the keyboard
    // notifications carry an empty rectangle at the screen's foot, so that
    // nothing is lifted above it and no stand-in keyboard is drawn.
    void setScreenKeyboard(bool onScreen) { screenKeyboard_ = onScreen; }
    [[nodiscard]] bool hasScreenKeyboard() const { return screenKeyboard_; }
    void setKeyboardDuration(float seconds) { duration_ = seconds; }
    // Told true/false whenever the keyboard opens/closes (backends start and
    // stop their text input with it).
    void setKeyboardListener(std::function<void(bool shown)> listener) { listener_ = std::move(listener); }

private:
    using Notify = void (IMEDelegate::*)(IMEKeyboardNotificationInfo&);
    void notifyAll(Notify fn, IMEKeyboardNotificationInfo& info);
    void openKeyboard();
    void closeKeyboard();
    [[nodiscard]] bool isRegistered(const IMEDelegate* delegate) const;

    std::vector<IMEDelegate*> delegates_;  // null slots: removed during a walk
    IMEDelegate* attached_ = nullptr;
    int walkDepth_ = 0;
    bool keyboardShown_ = false;
    bool screenKeyboard_ = true;
    Rect keyboardRect_;
    float duration_ = 0.25f;
    std::function<void(bool)> listener_;
};

}  // namespace fw
