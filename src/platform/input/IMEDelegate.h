// A receiver of typed text and of the soft keyboard's notifications.
//
// Every IMEDelegate is registered with the IMEDispatcher for its whole life
// (the constructor adds it, the destructor removes it; it is not retained),
// so every delegate hears the keyboard's show/hide notifications. Typed text
// and deletions reach only the one delegate that is attached.
#pragma once

#include "platform/base/Geometry.h"

namespace fw {

// What the keyboard notifications carry: where the keyboard is before and
// after the movement (design coordinates, origin lower-left) and how long
// the movement takes in seconds.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    // Asks to become the receiver of typed text (opens the keyboard when no
    // other delegate held it). False when refused.
    virtual bool attachWithIME();
    // Asks to stop receiving typed text (closes the keyboard). False when
    // this delegate is not attached or refuses.
    virtual bool detachWithIME();
    [[nodiscard]] bool isAttachedWithIME() const;

    // Called by the dispatcher (public so that tests and backends can name
    // them; game code goes through the dispatcher).
    // Whether this delegate accepts to be attached / detached now.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // `text` holds `len` bytes of UTF-8 (not necessarily NUL-terminated).
    virtual void insertText(const char* text, int len) {}
    virtual void deleteBackward() {}
    // The text the delegate holds (for the platform's editing UI).
    [[nodiscard]] virtual const char* getContentText() { return ""; }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) {}

protected:
    IMEDelegate();
};

}  // namespace fw
