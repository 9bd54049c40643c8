// The text dialog: its line count and the bounds of its scrolling.
#include "KitFixture.h"
#include "game/kit/BaseTextDialog.h"

namespace kittest {
namespace {

TEST(BaseTextDialogLines, LinesFollowTheCharacterWidths) {
    // Width 160 at font size 16: ten full-width characters a line.
    struct Case {
        const char* text;
        int lines;
    } cases[] = {
        {"", 1},
        {"ab", 2},                      // one short line
        {"----------", 2},              // exactly one full line
        {"-----------", 3},             // one more character wraps
        {"abababababababababab", 2},    // twenty letters: "ab" is one full width
        {"abababababababababab1", 3},   // and a half more wraps
        {"\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3"
         "\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3\xe7\x9f\xb3",
         2},                            // ten Chinese characters
        {"a\nb", 3},                    // a line break closes a paragraph
        {"a\r\n", 3},                   // CR and LF each close one
    };
    for (const Case& c : cases) EXPECT_EQ(BaseTextDialog::calcCharLine(c.text, 160, 16), c.lines) << c.text;
    EXPECT_EQ(BaseTextDialog::calcCharLine(nullptr, 160, 16), 1);
}

class BaseTextDialogTest : public KitFixture {};

TEST_F(BaseTextDialogTest, DragsOfMoreThanFivePixelsScrollAndNeverPastTheText) {
    // 20 paragraphs of one line: 21 lines of 20 points = 420 in a 200 x 100 window.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line\n";
    BaseTextDialog* dialog = BaseTextDialog::createDialog(text.c_str(), fw::Size(200, 100), "", 20,
                                                          fw::colors::black, fw::Point(400, 240));
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene);
    fw::Director::getInstance()->step(0);
    fw::ScrollView* view = dialog->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition(), fw::Point(300, 190));
    EXPECT_FLOAT_EQ(dialog->getLabel()->getContentSize().height, 420);
    const float top = 100 - 420;  // the top of the text at the top of the window
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);

    down(400, 200);
    move(400, 205);  // 5 pixels: nothing yet
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);
    move(400, 211);  // 11 pixels from the start: scrolls by 11
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top + 11);
    move(400, 205);  // back 6 pixels
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top + 5);
    move(400, 100);  // far down: the top never goes below the window's top
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);
    move(400, 900);  // far up: the bottom never rises above the window's bottom
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
    up(400, 900);
}

TEST_F(BaseTextDialogTest, AnEmptyTextShowsOnlyTheBackground) {
    fw::Sprite* background = solid(50, 50);
    BaseTextDialog* dialog = BaseTextDialog::createDialogBySprite("", fw::Size(200, 100), "", 16, fw::colors::black,
                                                                  background, fw::Point(100, 100));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getChildrenCount(), 1u);
    EXPECT_EQ(background->getParent(), dialog);
    EXPECT_EQ(background->getPosition(), fw::Point(100, 100));
    EXPECT_EQ(dialog->getLabel(), nullptr);
}

TEST_F(BaseTextDialogTest, TheWindowIsLimitedToTheLargestTexture) {
    // The limit is the renderer's, as the director reports it.
    fw::Director::getInstance()->setMaxTextureSize(2048);
    BaseTextDialog* dialog = BaseTextDialog::createDialog("x", fw::Size(10000, 50));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->getSize().width, 2047);
    EXPECT_FLOAT_EQ(dialog->getSize().height, 50);
    fw::Director::getInstance()->setMaxTextureSize(4096);
}

TEST_F(BaseTextDialogTest, SetMessageRelaysTheLabel) {
    BaseTextDialog* dialog = BaseTextDialog::createDialog("one", fw::Size(160, 100), "", 16);
    ASSERT_NE(dialog, nullptr);
    dialog->setMessage("a\nb\nc");  // 4 lines of 16
    EXPECT_EQ(dialog->getLabel()->getString(), "a\nb\nc");
    EXPECT_FLOAT_EQ(dialog->getLabel()->getPositionY(), 100 - 64);
}

}  // namespace
}  // namespace kittest
