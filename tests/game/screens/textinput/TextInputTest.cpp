// Typing screens on the 800 x 480 and 1280 x 720 windows: the layout
// factors, taps against drags (the 5-point rule), the input limit, pasted
// line breaks, the lift while the keyboard covers the field, the back key.
#include "game/screens/OnlineScreensFixture.h"
#include "game/screens/feedback/FeedbackLayer.h"

namespace {

using onlinescreens::OnlineScreensTest;

class TextInputTest : public OnlineScreensTest, public ::testing::WithParamInterface<fw::Size> {
protected:
    void SetUp() override {
        OnlineScreensTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fw::Size window = GetParam();
        if (window.width != 800) {
            settle();
            restartApp();
            fw::Director::getInstance()->setWinSize(window);
            KeyString::init("en");
            model = DataModel::getModel();
            util = Util::getUtil();
        }
        ime()->setKeyboardRect(fw::Rect(0, 0, window.width, window.height * 0.45f));
        layer = show(FeedbackLayer::create());
        ASSERT_TRUE(settle());
        field = layer->getField();
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override {
        ime()->setKeyboardRect(fw::Rect());
        OnlineScreensTest::TearDown();
    }
    static fw::IMEDispatcher* ime() { return fw::IMEDispatcher::getInstance(); }
    fw::Point fieldCentre() const { return field->getPosition(); }
    void insert(const std::string& text) const {
        field->insertText(text.data(), static_cast<int>(text.size()));
    }

    FeedbackLayer* layer = nullptr;
    CCMyTextFiledTTF* field = nullptr;
};

TEST_P(TextInputTest, TheLayoutFollowsTheWindow) {
    const fw::Size window = GetParam();
    EXPECT_FLOAT_EQ(layer->getXFactor(), window.width / 800);
    EXPECT_FLOAT_EQ(layer->getYFactor(), window.height / 480);
    EXPECT_FLOAT_EQ(layer->getMinScale(), std::min(window.width / 800, window.height / 480));
    // The box and its field sit where the design puts them.
    EXPECT_FLOAT_EQ(fieldCentre().x, 400 * layer->getXFactor());
    EXPECT_FLOAT_EQ(fieldCentre().y, 198 * layer->getYFactor());
    EXPECT_FLOAT_EQ(field->getContentSize().width, 590 * layer->getXFactor());
    EXPECT_FLOAT_EQ(field->getFontSize(), 40 * layer->getMinScale());
}

TEST_P(TextInputTest, OnlyATapOpensOrClosesTheKeyboard) {
    const fw::Point c = fieldCentre();
    struct Case {
        float dx, dy;
        bool opens;
    };
    const Case cases[] = {{6, 0, false}, {0, -6, false}, {5, 5, true}, {-5, 0, true}};
    for (const Case& k : cases) {
        if (field->isAttachedWithIME()) field->detachWithIME();
        frames(2);  // the lift ends a frame after the keyboard closed
        down(c.x, c.y);
        up(c.x + k.dx, c.y + k.dy);
        EXPECT_EQ(field->isAttachedWithIME(), k.opens) << k.dx << "," << k.dy;
    }
    // Open now; a 6-point drag elsewhere keeps it open, a tap elsewhere closes it.
    const fw::Point lifted = field->getPosition();
    const float outsideY = lifted.y + field->getContentSize().height;
    down(10, outsideY);
    up(16, outsideY);
    EXPECT_TRUE(field->isAttachedWithIME());
    down(10, outsideY);
    up(10, outsideY);
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_P(TextInputTest, TypingStopsOnceTheFieldHoldsMoreThanTheLimit) {
    ASSERT_EQ(layer->getInputLimit(), 1024);
    field->setString(std::string(1024, 'a'));
    insert("b");
    EXPECT_EQ(field->getCharCount(), 1025) << "1024 characters still take one more";
    insert("c");
    EXPECT_EQ(field->getCharCount(), 1025);
    EXPECT_EQ(field->getString().back(), 'b');
    // Characters, not bytes.
    field->setString(std::string(1023, 'a') + "中");
    insert("文");
    EXPECT_EQ(field->getCharCount(), 1025);
}

TEST_P(TextInputTest, APastedLineBreakCutsTheTextAndClosesTheKeyboard) {
    for (const char* paste : {"first\nsecond", "first\r\nsecond", "first\rsecond"}) {
        field->setString("");
        ASSERT_TRUE(field->attachWithIME());
        ime()->dispatchInsertText(paste, static_cast<int>(std::strlen(paste)));
        EXPECT_EQ(field->getString(), "first") << paste;
        EXPECT_FALSE(field->isAttachedWithIME()) << paste;
    }
    ASSERT_TRUE(field->attachWithIME());
    ime()->dispatchInsertText("\n", 1);
    EXPECT_EQ(field->getString(), "first");
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_P(TextInputTest, TheLayerLiftsWhileTheKeyboardCoversTheField) {
    const float fieldBottom = field->getPosition().y - field->getContentSize().height / 2;
    const float keyboardTop = ime()->getKeyboardRect().getMaxY();
    ASSERT_LT(fieldBottom, keyboardTop) << "the field starts under the keyboard";
    std::vector<float> before;
    for (fw::Node* child : layer->getChildren()) before.push_back(child->getPosition().y);

    ASSERT_TRUE(field->attachWithIME());
    EXPECT_FLOAT_EQ(layer->getLift(), keyboardTop - fieldBottom);
    EXPECT_FLOAT_EQ(field->getPosition().y - field->getContentSize().height / 2, keyboardTop);
    // Every child moves; the keyboard's panel fills its place.
    fw::Node* panel = layer->getChildByTag(KeyboardNotificationLayer::kKeyboardPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->boundingBox().getMaxY(), keyboardTop);
    std::size_t i = 0;
    for (fw::Node* child : layer->getChildren()) {
        if (child == panel) continue;
        EXPECT_FLOAT_EQ(child->getPosition().y, before[i++] + layer->getLift());
    }
    field->detachWithIME();
    frames(2);
    EXPECT_FLOAT_EQ(layer->getLift(), 0);
    EXPECT_EQ(layer->getChildByTag(KeyboardNotificationLayer::kKeyboardPanelTag), nullptr);
    i = 0;
    for (fw::Node* child : layer->getChildren()) EXPECT_FLOAT_EQ(child->getPosition().y, before[i++]);
}

// A desktop types on its own keyboard: the field takes the keys where it
// stands, nothing is lifted and no stand-in keyboard covers the screen.
TEST_P(TextInputTest, ADesktopKeepsTheScreenInPlace) {
    ime()->setScreenKeyboard(false);
    std::vector<float> before;
    for (fw::Node* child : layer->getChildren()) before.push_back(child->getPosition().y);
    ASSERT_TRUE(field->attachWithIME());
    frames(1);
    EXPECT_TRUE(ime()->isKeyboardShown());
    EXPECT_FLOAT_EQ(layer->getLift(), 0);
    EXPECT_EQ(layer->getChildByTag(KeyboardNotificationLayer::kKeyboardPanelTag), nullptr);
    std::size_t i = 0;
    for (fw::Node* child : layer->getChildren()) EXPECT_FLOAT_EQ(child->getPosition().y, before[i++]);
    insert("hello");
    EXPECT_EQ(field->getString(), "hello");
    field->detachWithIME();
    ime()->setScreenKeyboard(true);
}

TEST_P(TextInputTest, TheBackKeyGoesToTheMenu) {
    layer->keyBackClicked();
    frames(1);
    EXPECT_EQ(runningKind(), "MenuLayer");
}

INSTANTIATE_TEST_SUITE_P(Windows, TextInputTest, ::testing::Values(fw::Size(800, 480), fw::Size(1280, 720)),
                         [](const ::testing::TestParamInfo<fw::Size>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
