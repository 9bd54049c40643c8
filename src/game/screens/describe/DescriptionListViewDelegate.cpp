// The description list family: rows and cells of description lines.
#include "game/screens/describe/DescriptionListViewDelegate.h"

#include <algorithm>

#include "game/data/DataModel.h"
#include "platform/scene/Font.h"
#include "platform/scene/Label.h"

namespace {

constexpr const char* kFont = "Arial";
// Space kept below the last line of a wrapped text, in design pixels.
constexpr float kWrapPadding = 6;

}  // namespace

const AttrMessage* DescriptionLines::lineAt(unsigned row) const {
    if (!lines_ || row >= lines_->size()) return nullptr;
    return lines_->at(row);
}

float DescriptionLines::rowHeight(const AttrMessage& line, float width, float factor) const {
    const float scaleY = DataModel::getModel()->scale.height;
    // A line's height is made for one line of text; a longer text (a
    // description, a translation) wraps, and its row grows to hold every
    // line instead of cutting the text off.
    fw::TextStyle style;
    style.fontName = kFont;
    style.fontSize = line.fontSize * scaleY * factor;
    style.dimensions = fw::Size{width, 0};
    fw::TextLayout layout;
    const float textHeight = width > 0 && layout.layout(line.text, style) ? layout.textSize().height : 0;
    const float height = line.cellHeight * scaleY * factor;
    return layout.lineCount() > 1 ? std::max(height, textHeight + kWrapPadding * scaleY * factor) : height;
}

float DescriptionLines::fitFactor(fw::ListView* list) {
    if (!list || !lines_) return 1;
    const fw::Size view = list->getViewSize();
    if (factor_ > 0 && view == factorView_) return factor_;
    factorView_ = view;
    float smallest = 0;  // the smallest font size of the lines, unscaled
    for (const AttrMessage* line : *lines_) {
        const float size = static_cast<float>(line->fontSize);
        smallest = smallest == 0 ? size : std::min(smallest, size);
    }
    const float scaleY = DataModel::getModel()->scale.height;
    const float floor = smallest * scaleY > fw::kMinFontSize ? fw::kMinFontSize / (smallest * scaleY) : 1;
    float factor = 1;
    for (;; factor -= 0.05f) {
        factor = std::max(factor, floor);
        float total = 0;
        for (const AttrMessage* line : *lines_) total += rowHeight(*line, view.width, factor);
        if (total <= view.height || factor <= floor) break;
    }
    factor_ = factor;
    return factor_;
}

fw::Size DescriptionLines::sizeForRow(fw::ListView* list, unsigned row) {
    const AttrMessage* line = lineAt(row);
    const float width = list ? list->getViewSize().width : 0;
    if (!line) return fw::Size{width, 0};
    return fw::Size{width, rowHeight(*line, width, fitFactor(list))};
}

fw::Node* DescriptionLines::cellForRow(fw::ListView* list, unsigned row) {
    const AttrMessage* line = shown_ ? lineAt(row) : nullptr;
    if (!line || !list) return nullptr;
    const float scaleY = DataModel::getModel()->scale.height;
    const fw::Size size = sizeForRow(list, row);
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point{0, 0});
    cell->setContentSize(size);
    // Wrapped as the row was measured (the row is as tall as the text), so
    // the label keeps the size the row was made for.
    fw::LabelTTF* label = fw::LabelTTF::create("", kFont, line->fontSize * scaleY * fitFactor(list),
                                               fw::Size{size.width, 0}, fw::TextAlignment::Left);
    label->setAnchorPoint(fw::Point{0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2);
    label->setString(line->text);
    label->setColor(line->color);
    cell->addChild(label);
    return cell;
}

void DescriptionLines::setLines(std::optional<fw::Vector<AttrMessage>> lines, bool shown) {
    lines_ = std::move(lines);
    factor_ = 0;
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
