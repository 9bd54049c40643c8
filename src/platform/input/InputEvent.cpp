/*
 * Routes an input event to the dispatcher, application or handler for its kind, then reports it to
 * the observer. applyInputEvent relies on the answer of deliver to decide whether there is
 * anything to report. Events for a text field depend on whether an IME delegate is attached at
 * that moment, so their order relative to the touches that attach or detach one matters.
 */
#include "platform/input/InputEvent.h"

#include "platform/app/Application.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"

namespace fw {

namespace {

// A function static is built on first use, so it can be set even during static initialisation. The
// reference lets the setter and applyInputEvent share one object.
std::function<void(const InputEvent&)>& observer() {
    static std::function<void(const InputEvent&)> o;
    return o;
}

DesktopActionHandler& desktopHandler() {
    static DesktopActionHandler h;
    return h;
}

bool textFieldAttached() {
    return IMEDispatcher::getInstance()->getAttachedDelegate() != nullptr;
}

// Delivers the event; false when it reached nobody on purpose (a text event
// without a field).
bool deliver(const InputEvent& e) {
    using K = InputEvent::Kind;
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    Application* app = Application::getInstance();
    switch (e.kind) {
        case K::TouchDown: touches->touchDown(e.id, e.point); return true;
        case K::TouchMove: touches->touchMove(e.id, e.point); return true;
        case K::TouchUp: touches->touchUp(e.id, e.point); return true;
        // The dispatcher's own answer is ignored: a key that no delegate was registered to hear
        // still counts as delivered and is observed.
        case K::Back: KeypadDispatcher::getInstance()->dispatchKeypad(KeypadKey::Back); return true;
        case K::Menu: KeypadDispatcher::getInstance()->dispatchKeypad(KeypadKey::Menu); return true;
        case K::Background:
            // Without an application there is nobody to notify, but the event is still reported as
            // delivered.
            if (app) app->notifyDidEnterBackground();
            return true;
        case K::Foreground:
            if (app) app->notifyWillEnterForeground();
            return true;
        case K::Text:
            if (!textFieldAttached() || e.text.empty()) return false;
            // The length is in bytes, not characters: "é" passes 2.
            ime->dispatchInsertText(e.text.c_str(), static_cast<int>(e.text.size()));
            return true;
        case K::DeleteBackward:
            if (!textFieldAttached()) return false;
            ime->dispatchDeleteBackward();
            return true;
        case K::CloseKeyboard:
            if (!textFieldAttached()) return false;
            // The attached delegate may refuse to detach; the request counts as delivered all the
            // same.
            ime->detachDelegateWithIME(ime->getAttachedDelegate());
            return true;
        case K::ZoomIn:
        case K::ZoomOut:
        case K::Pause:
        case K::Speed:
            if (desktopHandler()) desktopHandler()(e);
            return true;
    }
    // The cases above cover all the enumerators and each returns, so only a value outside the enum
    // gets here.
    return false;
}

}  // namespace

bool isDesktopAction(InputEvent::Kind kind) {
    using K = InputEvent::Kind;
    // Keep this list in step with the cases that deliver hands to desktopHandler().
    return kind == K::ZoomIn || kind == K::ZoomOut || kind == K::Pause || kind == K::Speed;
}

void applyInputEvent(const InputEvent& event) {
    // Delivery comes first, so the observer sees the state the event left behind. If a handler
    // applies another event from within, that inner one is observed before the outer.
    if (deliver(event) && observer()) observer()(event);
}

void setInputObserver(std::function<void(const InputEvent&)> o) { observer() = std::move(o); }

void setDesktopActionHandler(DesktopActionHandler handler) { desktopHandler() = std::move(handler); }

}  // namespace fw
