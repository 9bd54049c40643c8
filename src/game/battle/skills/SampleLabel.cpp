/*
 * Creates a text label scaled to the screen and supplies the callback that ends it. endAction()
 * ignores its node and removes the label it is called on.
 */
#include "game/battle/skills/SampleLabel.h"

#include "game/data/DataModel.h"

SampleLabel* SampleLabel::sampleLabel(const fw::Point& position, const std::string& text) {
    const float size = kFontSize * DataModel::getModel()->minScale;
    auto* label = new SampleLabel();
    if (!label->initWithString(text, "Arial", size, fw::Size(), fw::TextAlignment::Left,
                               fw::VerticalTextAlignment::Top)) {
        delete label;
        return nullptr;
    }
    label->setPosition(position);
    return fw::autoreleased(label);
}

void SampleLabel::endAction(fw::Node* node) {
    updateSelfRemoved();
}

void SampleLabel::updateSelfRemoved() {
    // Keeps the label alive until its removal has finished.
    const fw::RefPtr<SampleLabel> self(this);
    stopAllActions();
    unscheduleAllSelectors();
    removeFromParentAndCleanup(true);
}
