// The description list family: rows and cells of description lines.
#include "game/screens/describe/DescriptionListViewDelegate.h"

#include "game/data/DataModel.h"
#include "platform/scene/Label.h"

namespace {

constexpr const char* kFont = "Arial";

}  // namespace

const AttrMessage* DescriptionLines::lineAt(unsigned row) const {
    if (!lines_ || row >= lines_->size()) return nullptr;
    return lines_->at(row);
}

fw::Size DescriptionLines::sizeForRow(fw::ListView* list, unsigned row) {
    const AttrMessage* line = lineAt(row);
    const float width = list ? list->getViewSize().width : 0;
    if (!line) return fw::Size{width, 0};
    return fw::Size{width, line->cellHeight * DataModel::getModel()->scale.height};
}

fw::Node* DescriptionLines::cellForRow(fw::ListView* list, unsigned row) {
    const AttrMessage* line = shown_ ? lineAt(row) : nullptr;
    if (!line || !list) return nullptr;
    const float scaleY = DataModel::getModel()->scale.height;
    const fw::Size size = sizeForRow(list, row);
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point{0, 0});
    cell->setContentSize(size);
    fw::LabelTTF* label =
        fw::LabelTTF::create("", kFont, line->fontSize * scaleY, size, fw::TextAlignment::Left);
    label->setAnchorPoint(fw::Point{0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2);
    label->setString(line->text);
    label->setColor(line->color);
    cell->addChild(label);
    return cell;
}

void DescriptionLines::setLines(std::optional<fw::Vector<AttrMessage>> lines, bool shown) {
    lines_ = std::move(lines);
    shown_ = shown;
    rows_ = lines_ ? static_cast<unsigned>(lines_->size()) : 0;
}

void DescriptionListViewDelegate::setAttr(MyGeneralAttribute* general) {
    attr_ = general;
    setLines(general ? DataModel::getModel()->makeGeneryMessage(general) : std::nullopt, general != nullptr);
}

void SoliderDescriptionListViewDelegate::setAttr(MySoliderAttribute* soldier) {
    attr_ = soldier;
    setLines(soldier ? DataModel::getModel()->makeSoliderMessage(soldier) : std::nullopt, soldier != nullptr);
}

void EquipmentDescriptionListViewDelegate::setAttr(EquipmentBaseAttribute* piece) {
    attr_ = piece;
    setLines(piece ? DataModel::getModel()->makeEquipmentMessage(piece, piece->type) : std::nullopt,
             piece != nullptr);
}
