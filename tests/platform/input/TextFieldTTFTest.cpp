/*
 * Feeds text and deletions through the shared IME dispatcher, as a keyboard would, and checks what
 * the field stores, what its label shows and what the delegate is asked. A test attaches the field
 * first, because attaching is what connects it to the dispatcher and shows the keyboard. The
 * dispatcher outlives each test, so the tear-down detaches the field again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/TextFieldTTF.h"

namespace {

using fw::IMEDispatcher;
using fw::TextFieldTTF;

// Vetoes what it is told to and records the questions.
struct Rules : fw::TextFieldDelegate {
    // True means veto in these callbacks; here it makes attachWithIME return false.
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return vetoAttach; }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, int len) override {
        asked.emplace_back(text, static_cast<std::size_t>(len));
        // A line break is asked about on its own, so the two vetoes are independent: "ok\n" asks
        // "ok" first, then "\n".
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
        ASSERT_TRUE(field);
        field->setDelegate(&rules);
    }
    void TearDown() override {
        // Detaching comes before the reference is dropped, so the dispatcher is not left pointing
        // at this field when the next test runs.
        field->detachWithIME();
        field = nullptr;
        fw::AutoreleasePool::drainCurrent();
    }
    void type(const std::string& s) {
        IMEDispatcher::getInstance()->dispatchInsertText(s.data(), static_cast<int>(s.size()));
    }

    // Declared before field and so destroyed after it; the field was given this address.
    Rules rules;
    fw::RefPtr<TextFieldTTF> field;
};

TEST_F(TextFieldTTFTest, ShowsThePlaceholderUntilTextIsTyped) {
    EXPECT_EQ(field->getString(), "");
    // The qualified call reads the label's own string, which holds the placeholder while the
    // field's text is empty.
    EXPECT_EQ(field->LabelTTF::getString(), "type here");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(IMEDispatcher::getInstance()->isKeyboardShown());
    type("ab");
    type("中");
    EXPECT_EQ(field->getString(), "ab中");
    EXPECT_EQ(field->LabelTTF::getString(), "ab中");
    // Characters are counted, not bytes: the string is 5 bytes in UTF-8 (1 + 1 + 3).
    EXPECT_EQ(field->getCharCount(), 3);
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    // One deletion takes the whole three-byte character, never a part of it.
    EXPECT_EQ(rules.deleted, std::vector<std::string>{"中"});
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(field->getCharCount(), 2);
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    // The second of these two deletions empties the text, which brings the placeholder back.
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(field->LabelTTF::getString(), "type here");
    EXPECT_EQ(field->getCharCount(), 0);
}

TEST_F(TextFieldTTFTest, LineBreakCutsTheTextAndClosesTheKeyboard) {
    ASSERT_TRUE(field->attachWithIME());
    type("hi\nthere");
    EXPECT_EQ(field->getString(), "hi");
    // "there" is not offered at all: what follows the break is dropped.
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
    type("ok\n");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_TRUE(field->isAttachedWithIME());  // the delegate took the break
    rules.vetoDelete = true;
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "ok");
}

}  // namespace
