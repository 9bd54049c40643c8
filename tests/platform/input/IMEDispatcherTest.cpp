/*
 * Checks how the shared input dispatcher moves text focus between delegates and tells them about
 * the on-screen keyboard. Attach and detach requests can be refused by the delegates concerned;
 * once an attach succeeds, text goes to the attached delegate, while keyboard notices reach the
 * unattached ones as well. Fields write to one log, so it shows the order of calls across
 * delegates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/IMEDispatcher.h"

namespace {

using fw::IMEDispatcher;
using fw::IMEKeyboardNotificationInfo;
using fw::Rect;
using Log = std::vector<std::string>;

// A delegate that accepts attach/detach unless told not to and records what
// it hears.
class Field : public fw::IMEDelegate {
public:
    Field(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { log_.push_back(name_ + ":attached"); }
    void didDetachWithIME() override { log_.push_back(name_ + ":detached"); }
    // Takes exactly len characters, so "hello" with length 3 adds "hel".
    void insertText(const char* text, int len) override { text_.append(text, static_cast<std::size_t>(len)); }
    void deleteBackward() override {
        // pop_back() on an empty string is undefined, hence the check.
        if (!text_.empty()) text_.pop_back();
    }
    const char* getContentText() override { return text_.c_str(); }
    void keyboardWillShow(IMEKeyboardNotificationInfo& i) override { note("willShow", i); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& i) override { note("didShow", i); }
    void keyboardWillHide(IMEKeyboardNotificationInfo& i) override { note("willHide", i); }
    void keyboardDidHide(IMEKeyboardNotificationInfo& i) override { note("didHide", i); }

    bool canAttach = true;
    bool canDetach = true;
    std::string text_;
    std::vector<IMEKeyboardNotificationInfo> infos;

private:
    void note(const char* what, IMEKeyboardNotificationInfo& i) {
        log_.push_back(name_ + ":" + what);
        // Stores a copy, since the argument is a reference that belongs to the caller.
        infos.push_back(i);
    }
    std::string name_;
    Log& log_;
};

class IMEDispatcherTest : public ::testing::Test {
protected:
    // The dispatcher outlives each test, so the keyboard rect is set here and cleared in TearDown.
    void SetUp() override { ime->setKeyboardRect(Rect(0, 0, 800, 200)); }
    void TearDown() override { ime->setKeyboardRect(Rect()); }
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    Log log;
};

TEST_F(IMEDispatcherTest, AttachShowsKeyboardToEveryoneAndDetachHidesIt) {
    Field a("a", log), b("b", log);
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_TRUE(ime->isKeyboardShown());
    EXPECT_EQ(log, (Log{"a:attached", "a:willShow", "b:willShow", "a:didShow", "b:didShow"}));
    ASSERT_EQ(b.infos.size(), 2u);
    EXPECT_EQ(b.infos[0].end, Rect(0, 0, 800, 200));
    // The keyboard slides in from below: the start is the final rect moved down by its height, 0 -
    // 200 = -200. Hiding swaps begin and end.
    EXPECT_EQ(b.infos[0].begin, Rect(0, -200, 800, 200));
    EXPECT_GT(b.infos[0].duration, 0.f);

    log.clear();
    b.infos.clear();
    EXPECT_FALSE(b.detachWithIME());  // not attached
    ASSERT_TRUE(a.detachWithIME());
    EXPECT_FALSE(ime->isKeyboardShown());
    EXPECT_EQ(log, (Log{"a:detached", "a:willHide", "b:willHide", "a:didHide", "b:didHide"}));
    EXPECT_EQ(b.infos[0].begin, Rect(0, 0, 800, 200));
    EXPECT_EQ(b.infos[0].end, Rect(0, -200, 800, 200));
}

TEST_F(IMEDispatcherTest, TextReachesTheAttachedFieldOnly) {
    Field a("a", log), b("b", log);
    ime->dispatchInsertText("lost", 4);  // nobody attached
    ASSERT_TRUE(a.attachWithIME());
    ime->dispatchInsertText("hello", 3);
    ime->dispatchDeleteBackward();
    // "lost" was dropped because nobody was attached; "hel" less one character leaves "he".
    EXPECT_EQ(a.text_, "he");
    EXPECT_STREQ(ime->getContentText(), "he");

    // Moving the attachment keeps the keyboard open: no new notifications.
    log.clear();
    ASSERT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"a:detached", "b:attached"}));
    ime->dispatchInsertText("xy", 2);
    EXPECT_EQ(a.text_, "he");
    EXPECT_EQ(b.text_, "xy");
    ASSERT_TRUE(b.detachWithIME());
}

TEST_F(IMEDispatcherTest, RefusalsKeepTheCurrentState) {
    Field a("a", log), b("b", log);
    a.canAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_FALSE(ime->isKeyboardShown());
    ASSERT_TRUE(b.attachWithIME());
    b.canDetach = false;
    a.canAttach = true;
    // This time a is willing, but b, which holds the attachment, refuses to let go, so b stays
    // attached.
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_FALSE(b.detachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), &b);
    // b has to allow detaching again before the keyboard can be closed for the next test.
    b.canDetach = true;
    ASSERT_TRUE(b.detachWithIME());
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedFieldClosesTheKeyboardForOthers) {
    Field a("a", log);
    {
        Field gone("gone", log);
        ASSERT_TRUE(gone.attachWithIME());
        log.clear();
    }
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    EXPECT_FALSE(ime->isKeyboardShown());
    // Only the surviving field is heard: the dying one logs neither a detach nor the hiding.
    EXPECT_EQ(log, (Log{"a:willHide", "a:didHide"}));
}

}  // namespace
