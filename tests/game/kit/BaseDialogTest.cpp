// The modal dialog: every touch is its own; its menu and sliders get only
// what the dialog hands them.
#include "KitFixture.h"
#include "game/kit/BaseDialog.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Layer.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace kittest {
namespace {

struct Taps {
    void onTap(fw::Ref*) { ++count; }
    int count = 0;
};

// A layer under the dialog that records the touches it gets.
class Underneath : public fw::Layer {
public:
    bool ccTouchBegan(fw::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class BaseDialogTest : public KitFixture {
protected:
    // A button at the middle of the screen (a 100 x 100 item of a menu at
    // the window centre) and a targeted layer, both under any dialog.
    void SetUp() override {
        KitFixture::SetUp();
        fw::MenuItem* item = fw::MenuItemSprite::create(solid(100, 100), solid(100, 100), &under, &Taps::onTap);
        scene->addChild(fw::Menu::create(item, nullptr));
        layer = fw::createWithInit<Underneath>();
        layer->setTouchMode(fw::TouchMode::OneByOne);
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        fw::Director::getInstance()->step(0);
    }
    BaseDialog* showDialog() {
        auto* dialog = fw::createWithInit<BaseDialog>();
        dialog->show(scene);
        return dialog;
    }
    Taps under;
    Underneath* layer = nullptr;
};

TEST_F(BaseDialogTest, WhileShownNoTouchReachesAnythingUnderneathEvenWhereNothingIsDrawn) {
    tap(400, 240);
    ASSERT_EQ(under.count, 1);  // the button works without a dialog
    int layerTouches = layer->began;

    fw::RefPtr<BaseDialog> dialog = showDialog();
    EXPECT_EQ(dialog->getParentNode(), scene);
    EXPECT_EQ(dialog->getZOrder(), 10000);
    for (auto [x, y] : {std::pair{400.f, 240.f}, {10.f, 10.f}, {790.f, 470.f}}) tap(x, y);
    EXPECT_EQ(under.count, 1);
    EXPECT_EQ(layer->began, layerTouches);

    dialog->cancel();
    EXPECT_EQ(dialog->getParent(), nullptr);
    tap(400, 240);
    EXPECT_EQ(under.count, 2);
}

TEST_F(BaseDialogTest, ItsOwnMenuGetsTheTouchesItAccepts) {
    BaseDialog* dialog = showDialog();
    Taps mine;
    fw::MenuItem* item = fw::MenuItemSprite::create(solid(100, 100), solid(100, 100), &mine, &Taps::onTap);
    item->setPosition(200, 100);
    dialog->addMenuItem(item);  // a menu at (0, 0): the item's place is its screen place
    EXPECT_EQ(dialog->getMenu()->getPosition(), fw::Point(0, 0));
    fw::Director::getInstance()->step(0);

    down(200, 100);
    EXPECT_TRUE(dialog->isMenuHasTouch());
    up(200, 100);
    EXPECT_FALSE(dialog->isMenuHasTouch());
    EXPECT_EQ(mine.count, 1);

    down(600, 400);  // outside every item: the menu refuses, its moves and end are not passed
    EXPECT_FALSE(dialog->isMenuHasTouch());
    move(200, 100);
    up(200, 100);
    EXPECT_EQ(mine.count, 1);
    EXPECT_EQ(under.count, 0);
}

TEST_F(BaseDialogTest, AMenuMadeByTheZOrderFormSitsAtTheWindowMiddle) {
    BaseDialog* dialog = showDialog();
    Taps mine;
    fw::MenuItem* item = fw::MenuItemSprite::create(solid(40, 40), solid(40, 40), &mine, &Taps::onTap);
    item->setPosition(100 - 400, 50 - 240);  // the design place minus half the window
    dialog->addMenuItem(item, 2);
    EXPECT_EQ(dialog->getMenu()->getPosition(), fw::Point(400, 240));
    EXPECT_EQ(item->getZOrder(), 2);
    fw::Director::getInstance()->step(0);
    tap(100, 50);
    EXPECT_EQ(mine.count, 1);
}

TEST_F(BaseDialogTest, ASliderOfTheDialogIsDrivenThroughTheDialog) {
    BaseDialog* dialog = showDialog();
    CCMyControlSlider* slider = CCMyControlSlider::create(solid(200, 20), solid(200, 20),
                                                          fw::MenuItemSprite::create(solid(20, 20), solid(20, 20)));
    ASSERT_NE(slider, nullptr);
    slider->setPosition(400, 100);  // x 300..500
    dialog->addSlider(slider);
    fw::Director::getInstance()->step(0);

    down(350, 100);
    EXPECT_EQ(dialog->getTouchedSlider(), slider);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    move(450, 100);
    up(450, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);

    slider->setVisible(false);
    down(300, 100);
    EXPECT_EQ(dialog->getTouchedSlider(), nullptr);
    up(300, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    fw::RefPtr<BaseDialog> keep = dialog;  // the parent's reference goes with cancel
    dialog->cancel();
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(slider->getParent(), dialog);
    dialog->cancel();  // a second cancel releases nothing
}

}  // namespace
}  // namespace kittest
