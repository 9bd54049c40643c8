/*
 * Drives a text field the way a keyboard would: text and deletions go to the IMEDispatcher
 * singleton, which passes them to the attached field, which asks its delegate before changing its
 * text. The tests then read the field's own text, the text its label shows, the delegate's records
 * and the rectangles drawn. The dispatcher is shared by all the tests here, so each one has to
 * leave it with no field attached and its keyboard settings restored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/TextFieldTTF.h"
#include "platform/scene/RenderContext.h"

namespace {

using fw::IMEDispatcher;
using fw::TextFieldTTF;

// Vetoes what it is told to and records the questions.
struct Rules : fw::TextFieldDelegate {
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return vetoAttach; }
    // The text comes with a byte length, so the copy is bounded by len and needs no terminator. A
    // line break is asked about on its own, which lets a test refuse it apart from ordinary text.
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, int len) override {
        asked.emplace_back(text, static_cast<std::size_t>(len));
        return asked.back() == "\n" ? vetoBreak : vetoText;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, int len) override {
        deleted.emplace_back(text, static_cast<std::size_t>(len));
        return vetoDelete;
    }
    bool vetoAttach = false, vetoText = false, vetoBreak = false, vetoDelete = false;
    std::vector<std::string> asked, deleted;
};

class TextFieldTTFTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = TextFieldTTF::textFieldWithPlaceHolder("type here", "", 20);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use field
        // without checking it.
        ASSERT_TRUE(field);
        field->setDelegate(&rules);
    }
    // Detaches while the field still exists, so the shared dispatcher is not left with it, then
    // drops the reference, and drains the pool last to free what was autoreleased during the test.
    void TearDown() override {
        field->detachWithIME();
        field = nullptr;
        fw::AutoreleasePool::drainCurrent();
    }
    // Goes through the dispatcher and not straight to the field, so a test has to attach the field
    // first. The length passed is in bytes: three for "中".
    void type(const std::string& s) {
        IMEDispatcher::getInstance()->dispatchInsertText(s.data(), static_cast<int>(s.size()));
    }

    // Declared before field, so the delegate is destroyed after the field that points to it.
    Rules rules;
    fw::RefPtr<TextFieldTTF> field;
};

TEST_F(TextFieldTTFTest, ShowsThePlaceholderUntilTextIsTyped) {
    // The field's own getString gives only what was typed, while the qualified LabelTTF call gives
    // what is on display, here the placeholder.
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->LabelTTF::getString(), "type here");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(IMEDispatcher::getInstance()->isKeyboardShown());
    type("ab");
    type("中");
    EXPECT_EQ(field->getString(), "ab中");
    EXPECT_EQ(field->LabelTTF::getString(), "ab中");
    // Counts characters, not bytes: "ab中" is five bytes of UTF-8 but three characters.
    EXPECT_EQ(field->getCharCount(), 3);
    // One deletion takes the whole last character, so the delegate sees all three bytes of "中" at
    // once.
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(rules.deleted, std::vector<std::string>{"中"});
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(field->getCharCount(), 2);
    // These two remove "b" and then "a"; the emptied field shows its placeholder again.
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(field->LabelTTF::getString(), "type here");
    EXPECT_EQ(field->getCharCount(), 0);
}

TEST_F(TextFieldTTFTest, LineBreakCutsTheTextAndClosesTheKeyboard) {
    ASSERT_TRUE(field->attachWithIME());
    // One insertion is split at the break: the delegate is asked about "hi", then about "\n", and
    // "there" is dropped without a question.
    type("hi\nthere");
    EXPECT_EQ(field->getString(), "hi");
    EXPECT_EQ(rules.asked, (std::vector<std::string>{"hi", "\n"}));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(IMEDispatcher::getInstance()->isKeyboardShown());
}

TEST_F(TextFieldTTFTest, DelegateVetoes) {
    rules.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    rules.vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    rules.vetoText = true;
    type("no");
    EXPECT_EQ(field->getString(), "");
    rules.vetoText = false;
    rules.vetoBreak = true;
    // "ok" goes in before the break is asked about, so refusing the break does not undo it.
    type("ok\n");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_TRUE(field->isAttachedWithIME());  // the delegate took the break
    rules.vetoDelete = true;
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "ok");
}

}  // namespace

namespace {

// Keeps the colour rectangles drawn (the caret); textures are ignored.
struct CaretContext : fw::RenderContext {
    void drawTexture(fw::Texture2D*, const fw::Rect&, bool, const fw::AffineTransform&, const fw::Rect&, bool, bool,
                     fw::Color3B, std::uint8_t) override {}
    // Drops the transform and keeps the rectangle in the field's own coordinates, which lets the
    // test compare it with the content size.
    void drawColorRect(const fw::AffineTransform&, const fw::Rect& rect, fw::Color4B) override { rects.push_back(rect); }
    void pushClip(const fw::Rect&) override {}
    void popClip() override {}
    std::vector<fw::Rect> rects;
};

// A caret shows where typing goes while the field holds the keyboard, and
// moves on with the text; without the keyboard there is none. Texts in a
// field keep their size: a field does not shrink to fit its box.
TEST_F(TextFieldTTFTest, ACaretFollowsTheTextWhileTheFieldHasTheKeyboard) {
    CaretContext idle;
    field->draw(idle);
    EXPECT_TRUE(idle.rects.empty()) << "no keyboard, no caret";

    ASSERT_TRUE(field->attachWithIME());
    // A new context for each draw makes the count of rectangles that of a single frame.
    CaretContext empty;
    field->draw(empty);
    ASSERT_EQ(empty.rects.size(), 1u);
    EXPECT_LT(empty.rects[0].origin.x, 4) << "an empty field's caret stands at its start";
    EXPECT_GT(empty.rects[0].size.height, 15) << "as tall as a line of 20-point text";

    field->insertText("hello", 5);
    CaretContext typed;
    field->draw(typed);
    ASSERT_EQ(typed.rects.size(), 1u);
    EXPECT_NEAR(typed.rects[0].origin.x, field->getContentSize().width, 3) << "right after the last letter";
    EXPECT_GE(typed.rects[0].origin.y, -1);
    EXPECT_LE(typed.rects[0].getMaxY(), field->getContentSize().height + 1);

    // This field is never attached: insertText works on it directly. The 34 letters would have
    // under two points each in a box 60 wide, so keeping size 20 shows that no fitting took place.
    fw::RefPtr<TextFieldTTF> boxed(
        TextFieldTTF::textFieldWithPlaceHolder("", fw::Size(60, 24), fw::TextAlignment::Left, "", 20));
    boxed->insertText("a much longer message than the box", 34);
    EXPECT_EQ(boxed->getLayout().fontSize(), 20);
    EXPECT_FALSE(boxed->getLayout().shortened());
}

// Without a keyboard on the screen (a desktop) the keyboard's notices carry
// no area; with one (a phone, the default) the set rectangle.
TEST_F(TextFieldTTFTest, ADesktopHasNoKeyboardArea) {
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    ime->setKeyboardRect(fw::Rect(0, 0, 800, 216));
    EXPECT_TRUE(ime->hasScreenKeyboard());
    EXPECT_EQ(ime->getKeyboardRect().size.height, 216);
    // The rectangle set above is still 216 high, but the getter now reports no height.
    ime->setScreenKeyboard(false);
    EXPECT_EQ(ime->getKeyboardRect().size.height, 0);
    // The dispatcher outlives this test, so both settings are put back for the tests that follow.
    ime->setScreenKeyboard(true);
    ime->setKeyboardRect(fw::Rect());
}

}  // namespace
