/*
 * Drives a slider with simulated touches and direct setter calls, and checks the value, the
 * thumb's x and the width of the progress texture. The fixture builds a new slider for each test
 * and puts it on the running scene, so that down, move and up reach it. Reported values land in
 * values.seen through the callback, in order.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/ControlSlider.h"

namespace {

using fw::ControlSlider;
using fw::Point;
using fw::Sprite;

// Opaque white sprite: each of the w * h * 4 RGBA bytes is 255.
Sprite* solid(int w, int h) {
    auto* tex = fw::Texture2D::createWithRGBA(
        w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
    return Sprite::createWithTexture(tex);
}

struct Values {
    // A null sender is recorded as -1, which lies outside the slider's 0..1 range.
    void onChange(ControlSlider* s) { seen.push_back(s ? s->getValue() : -1.0f); }
    std::vector<float> seen;
};

class ControlSliderTest : public uitest::UiFixture {
protected:
    // 200 x 20 slider centred at (400, 240): x 300..500 maps to 0..1.
    void SetUp() override {
        UiFixture::SetUp();
        thumb = fw::MenuItemSprite::create(solid(20, 20), solid(20, 20));
        slider = ControlSlider::create(solid(200, 20), solid(200, 20), thumb);
        ASSERT_NE(slider, nullptr);
        slider->setPosition(400, 240);
        slider->setValueChangedCallback(&values, &Values::onChange);
        scene->addChild(slider);
    }
    Values values;
    fw::MenuItemSprite* thumb = nullptr;
    ControlSlider* slider = nullptr;
};

TEST_F(ControlSliderTest, DragSetsTheValueAndMovesThumbAndProgress) {
    down(350, 240);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(thumb->isSelected());
    // (350 - 300) / 200 = 0.25, and 0.25 of the 200-point bar is 50 for both the thumb and the
    // progress width.
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(thumb->getPositionX(), 50);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 50);
    move(450, 300);  // off the bar vertically still drags
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    move(900, 240);  // clamped to the right end
    up(900, 240);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_FALSE(thumb->isSelected());
    // Three entries for four events: the release at the same x as the last move adds no second
    // 1.0.
    EXPECT_EQ(values.seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(ControlSliderTest, TouchOutsideOrWhileDisabledIsNotTaken) {
    down(350, 280);
    up(350, 280);
    slider->setEnabled(false);
    down(350, 240);
    up(350, 240);
    EXPECT_TRUE(values.seen.empty());
}

TEST_F(ControlSliderTest, RangeAndAllowedRangeClampTheValue) {
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    slider->setMaximumAllowedValue(15);
    slider->setValue(18);
    // 18 lies inside 10..20 but above the allowed 15. The thumb still uses the full range: (15 -
    // 10) / 10 of 200 points is 100.
    EXPECT_FLOAT_EQ(slider->getValue(), 15);
    EXPECT_FLOAT_EQ(thumb->getPositionX(), 100);
    EXPECT_FLOAT_EQ(slider->valueForLocation(Point(50, 0)), 12.5f);
}

TEST_F(ControlSliderTest, MissingFilesGiveNull) {
    EXPECT_EQ(ControlSlider::create("no/such.png", "no/such.png", "no/such.png"), nullptr);
}

}  // namespace
