// The description list family: one row per description line, drawn at the
// window's scale, for each kind of record.
#include <gtest/gtest.h>

#include "game/screens/ScreenFixture.h"
#include "game/screens/describe/DescriptionListViewDelegate.h"
#include "platform/scene/Label.h"

namespace {

class DescriptionListViewDelegateTest : public swtest::ScreenFixture {
protected:
    // The game data again, on a window 1.5 times the design size.
    void SetUp() override {
        ScreenFixture::SetUp();
        if (IsSkipped()) return;
        Util::destroyUtil();
        DataModel::destroyModel();
        fw::Director::getInstance()->setWinSize(fw::Size{1200, 720});
        model = DataModel::getModel();
        util = Util::getUtil();
    }

    // Every row of `delegate` against `lines`, in a list tall enough for
    // all of them. Returns how many rows wrapped onto more than one line.
    static int expectRows(DescriptionLines& delegate, const std::optional<fw::Vector<AttrMessage>>& lines,
                          float listWidth = 300) {
        int wrapped = 0;
        EXPECT_TRUE(lines && !lines->empty());
        if (!lines || lines->empty()) return 0;
        EXPECT_EQ(delegate.getRows(), lines->size());
        fw::RefPtr<fw::ListView> list = fw::ListView::create(&delegate, fw::Size{listWidth, 1000});
        for (unsigned row = 0; row < lines->size(); ++row) {
            const AttrMessage* line = lines->at(row);
            SCOPED_TRACE(line->text);
            const float height = delegate.sizeForRow(list.get(), row).height;
            fw::RefPtr<fw::Node> cell = delegate.cellForRow(list.get(), row);
            EXPECT_TRUE(cell && cell->getChildrenCount() == 1);
            if (!cell || cell->getChildrenCount() != 1) continue;
            auto* text = dynamic_cast<fw::LabelTTF*>(cell->getChildren().at(0));
            EXPECT_NE(text, nullptr);
            if (!text) continue;
            // One line of text keeps the line's own height; a wrapped text
            // gets a row that holds all of it.
            if (text->getLineCount() <= 1) {
                EXPECT_FLOAT_EQ(height, line->cellHeight * 1.5f);
            } else {
                ++wrapped;
                EXPECT_GT(height, line->cellHeight * 1.5f);
                EXPECT_GE(height, text->getLayout().textSize().height);
                EXPECT_FLOAT_EQ(cell->getContentSize().height, height);
            }
            EXPECT_FLOAT_EQ(cell->getContentSize().width, listWidth);
            auto* label = text;
            EXPECT_EQ(label->getString(), line->text);
            EXPECT_FLOAT_EQ(label->getFontSize(), line->fontSize * 1.5f);
            EXPECT_EQ(label->getHorizontalAlignment(), fw::TextAlignment::Left);
            EXPECT_TRUE(label->getColor() == line->color);
        }
        EXPECT_EQ(delegate.cellForRow(list.get(), static_cast<unsigned>(lines->size())), nullptr);
        list->setDelegate(nullptr);
        return wrapped;
    }
};

TEST_F(DescriptionListViewDelegateTest, RowsAreTheRecordsLinesAtTheWindowScale) {
    MyGeneralAttribute* general = model->generals.at(0);
    MySoliderAttribute* soldier = model->soldiers.at(0);
    EquipmentBaseAttribute* piece = model->getEquipmentData(2, 1);
    ASSERT_TRUE(general && soldier && piece);

    ShopGeneralDescriptionListViewDelegate generals(nullptr);
    generals.setAttr(general);
    expectRows(generals, model->makeGeneryMessage(general));
    ShopSoliderDescriptionListViewDelegate soldiers(nullptr);
    soldiers.setAttr(soldier);
    expectRows(soldiers, model->makeSoliderMessage(soldier));
    EquipmentDescriptionListViewDelegate pieces(nullptr);
    pieces.setAttr(piece);
    expectRows(pieces, model->makeEquipmentMessage(piece, piece->type));

    // In a narrow list the general's description wraps, and its row grows.
    EXPECT_GE(expectRows(generals, model->makeGeneryMessage(general), 150), 1);

    // In a list too short for them all, every line shrinks by one factor
    // until they fit, never below the smallest font size.
    const auto lines = model->makeGeneryMessage(general);
    ASSERT_TRUE(lines.has_value());
    for (const float height : {240.0f, 60.0f}) {
        SCOPED_TRACE(height);
        fw::RefPtr<fw::ListView> shortList = fw::ListView::create(&generals, fw::Size{300, height});
        float total = 0;
        float factor = 0;
        for (unsigned row = 0; row < lines->size(); ++row) {
            total += generals.sizeForRow(shortList.get(), row).height;
            fw::RefPtr<fw::Node> cell = generals.cellForRow(shortList.get(), row);
            ASSERT_TRUE(cell && cell->getChildrenCount() == 1);
            auto* text = dynamic_cast<fw::LabelTTF*>(cell->getChildren().at(0));
            ASSERT_NE(text, nullptr);
            const float rowFactor = text->getFontSize() / (lines->at(row)->fontSize * 1.5f);
            EXPECT_LT(rowFactor, 1);
            if (factor == 0) factor = rowFactor;
            EXPECT_NEAR(rowFactor, factor, 1e-4) << "one factor for all rows";
            EXPECT_GE(text->getFontSize(), fw::kMinFontSize - 1e-3);
        }
        if (height == 240) EXPECT_LE(total, height) << "all rows fit";
        else EXPECT_NEAR(factor, fw::kMinFontSize / (18 * 1.5f), 1e-3) << "too short: the smallest size, no less";
        shortList->setDelegate(nullptr);
    }

    // No record: no rows and no cells.
    pieces.setAttr(nullptr);
    EXPECT_EQ(pieces.getRows(), 0u);
    EXPECT_EQ(pieces.cellForRow(nullptr, 0), nullptr);
}

}  // namespace
