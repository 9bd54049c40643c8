/*
 * Passes registration, attaching and detaching on to the single IMEDispatcher, which alone records
 * who is attached, so a delegate keeps no flag of its own that could disagree.
 */
#include "platform/input/IMEDelegate.h"

#include "platform/input/IMEDispatcher.h"

namespace fw {

IMEDelegate::IMEDelegate() {
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

bool IMEDelegate::isAttachedWithIME() const {
    return IMEDispatcher::getInstance()->getAttachedDelegate() == this;
}

}  // namespace fw
