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

    // Every row of `delegate` against `lines`.
    static void expectRows(DescriptionLines& delegate, const std::optional<fw::Vector<AttrMessage>>& lines) {
        ASSERT_TRUE(lines && !lines->empty());
        ASSERT_EQ(delegate.getRows(), lines->size());
        fw::RefPtr<fw::ListView> list = fw::ListView::create(&delegate, fw::Size{300, 400});
        for (unsigned row = 0; row < lines->size(); ++row) {
            const AttrMessage* line = lines->at(row);
            SCOPED_TRACE(line->text);
            EXPECT_FLOAT_EQ(delegate.sizeForRow(list.get(), row).height, line->cellHeight * 1.5f);
            fw::RefPtr<fw::Node> cell = delegate.cellForRow(list.get(), row);
            ASSERT_TRUE(cell && cell->getChildrenCount() == 1);
            EXPECT_FLOAT_EQ(cell->getContentSize().width, 300);
            auto* label = dynamic_cast<fw::LabelTTF*>(cell->getChildren().at(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), line->text);
            EXPECT_FLOAT_EQ(label->getFontSize(), line->fontSize * 1.5f);
            EXPECT_EQ(label->getHorizontalAlignment(), fw::TextAlignment::Left);
            EXPECT_TRUE(label->getColor() == line->color);
        }
        EXPECT_EQ(delegate.cellForRow(list.get(), static_cast<unsigned>(lines->size())), nullptr);
        list->setDelegate(nullptr);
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

    // No record: no rows and no cells.
    pieces.setAttr(nullptr);
    EXPECT_EQ(pieces.getRows(), 0u);
    EXPECT_EQ(pieces.cellForRow(nullptr, 0), nullptr);
}

}  // namespace
