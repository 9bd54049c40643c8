/*
 * Checks that the keypad dispatcher passes keys to its delegates in the order they were added,
 * including when a handler removes a delegate in mid-dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/KeypadDispatcher.h"

namespace {

using Log = std::vector<std::string>;

class Keys : public fw::KeypadDelegate {
public:
    Keys(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void keyBackClicked() override {
        log_.push_back(name_ + ":back");
        // Calling an empty std::function would throw, so delegates without a hook skip it.
        if (onBack) onBack();
    }
    void keyMenuClicked() override { log_.push_back(name_ + ":menu"); }
    std::function<void()> onBack;

private:
    std::string name_;
    Log& log_;
};

TEST(KeypadDispatcher, EveryDelegateHearsBothKeysInArrivalOrder) {
    fw::KeypadDispatcher d;
    Log log;
    Keys a("a", log), b("b", log);
    EXPECT_FALSE(d.dispatchKeypad(fw::KeypadKey::Back));
    d.addDelegate(&a);
    d.addDelegate(&b);
    // Adding a again neither duplicates it nor moves it behind b.
    d.addDelegate(&a);
    EXPECT_TRUE(d.dispatchKeypad(fw::KeypadKey::Back));
    EXPECT_TRUE(d.dispatchKeypad(fw::KeypadKey::Menu));
    EXPECT_EQ(log, (Log{"a:back", "b:back", "a:menu", "b:menu"}));
}

TEST(KeypadDispatcher, RemovalFromAHandlerTakesEffectAfterTheKey) {
    fw::KeypadDispatcher d;
    Log log;
    Keys a("a", log), b("b", log);
    a.onBack = [&] { d.removeDelegate(&b); };
    d.addDelegate(&a);
    d.addDelegate(&b);
    d.dispatchKeypad(fw::KeypadKey::Back);
    d.dispatchKeypad(fw::KeypadKey::Back);
    // b still hears the first key although a removed it while that key was being dispatched; the
    // second reaches a alone.
    EXPECT_EQ(log, (Log{"a:back", "b:back", "a:back"}));
    EXPECT_FALSE(d.contains(&b));
}

}  // namespace
