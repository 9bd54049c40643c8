/*
 * Lets the player pick one of three difficulties and keeps the pick both in model->difficulty and
 * as the one item drawn pressed. initDialog makes the menu, then the items, then selects the
 * middle one through setDifficity, the same handler a click uses. That handler clears the old mark
 * before it sets the new one, so at most one choice is selected. Difficulty numbers start at 1 and
 * index the choices as number minus one.
 */
#include "game/screens/level/DifficultySelectDialog.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "platform/base/Log.h"

namespace {

using kit::Naming;

struct ChoiceSpot {
    const char* normal;
    const char* pressed;
    float x, y;
};
// Must stay in order of difficulty, since entry d - 1 belongs to difficulty d.
constexpr ChoiceSpot kChoices[] = {
    {"level-easy.png", "level-easypress.png", 59, 68},
    {"level-general.png", "level-generalpress.png", 176, 68},
    {"level-hard.png", "level-hardpress.png", 292, 68},
};
struct LabelSpot {
    const char* key;
    float x, y;
};
constexpr LabelSpot kLabels[] = {{"easy", 100, 166}, {"middle", 220, 166}, {"hard", 333, 166}};

}  // namespace

DifficultySelectDialog* DifficultySelectDialog::create() {
    return fw::createWithInit<DifficultySelectDialog>();
}

void DifficultySelectDialog::initDialog() {
    setTag(kTag);
    const kit::Factors f = kit::factorsOf(model);
    if (fw::Sprite* box = kit::frameSprite("level-difficultybox.png")) {
        box->setAnchorPoint(fw::Point(0, 0));
        box->setPosition(0, 0);
        box->setScaleX(f.scale.width);
        box->setScaleY(f.scale.height);
        addChild(box);
        setContentSize(box->getContentSize());
    }
    menu = fw::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, 2);
    for (int d = kEasy; d <= kHard; ++d) {
        const ChoiceSpot& spot = kChoices[d - 1];
        addChoice(d, spot.normal, spot.pressed, spot.x, spot.y);
    }
    // Set here as well because setDifficity returns early on a null item; a missing picture then
    // still leaves a valid difficulty in the model.
    model->difficulty = kMiddle;
    setDifficity(difficultyItem(kMiddle));

    if (fw::Sprite* title = kit::frameSprite("level-difficultytitle.png", Naming::Localised)) {
        title->setScale(f.minScale);
        title->setPosition(220 * f.scale.width, 200 * f.scale.height);
        addChild(title, 2);
    }
    addLabels();
    fw::MenuItemSprite* back =
        kit::frameButton("level-back.png", "level-backpress.png",
                         fw::menuCallback(this, &DifficultySelectDialog::goBack), Naming::Localised);
    // The choice is not passed along here, as setDifficity has already put it in
    // model->difficulty.
    fw::MenuItemSprite* fight =
        kit::frameButton("level-fight.png", "level-fightpress.png",
                         fw::menuCallback(util, &Util::doGoChooseGeneral), Naming::Localised);
    for (auto [item, x] : {std::pair{back, 46.0f}, std::pair{fight, 235.0f}}) {
        if (!item) continue;
        kit::placeAt(item, f, x, 12);
        menu->addChild(item);
    }
}

// Needs menu to exist. When a picture is missing the choice keeps a null item: the dialog lacks
// that button, and clearSelect passes over it.
void DifficultySelectDialog::addChoice(int difficulty, const char* normal, const char* pressed, float x,
                                       float y) {
    Choice& choice = choices_[difficulty - 1];
    choice.normal = kit::frameSprite(normal);
    choice.pressed = kit::frameSprite(pressed);
    // A node can have only one parent, and the item already uses pressed for its held-down look,
    // so drawing the choice as selected takes a second sprite of the same frame.
    choice.pressedCopy = kit::frameSprite(pressed);
    if (!choice.normal || !choice.pressed || !choice.pressedCopy) return;
    choice.item = fw::MenuItemSprite::create(choice.normal.get(), choice.pressed.get(), nullptr,
                                             fw::menuCallback(this, &DifficultySelectDialog::setDifficity));
    if (!choice.item) return;
    choice.item->setTag(difficulty);
    kit::placeAt(choice.item, kit::factorsOf(model), x, y);
    menu->addChild(choice.item);
}

void DifficultySelectDialog::addLabels() {
    const kit::Factors f = kit::factorsOf(model);
    // The loop runs over labels_, so kLabels needs an entry for each of its slots.
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const LabelSpot& spot = kLabels[i];
        labels_[i] = fw::LabelTTF::create(KeyString::getKeyString()->getValue(spot.key), "Arial", 15);
        if (!labels_[i]) continue;
        labels_[i]->setColor(fw::Color3B{0, 0, 0});
        labels_[i]->setScale(f.minScale);
        labels_[i]->setPosition(spot.x * f.scale.width, spot.y * f.scale.height);
        addChild(labels_[i], 2);
    }
}

void DifficultySelectDialog::setDifficity(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::Node*>(sender);
    if (!item) return;
    // The tag set in addChoice carries the difficulty; a value out of range is dropped before the
    // model or the marks are touched.
    const int d = item->getTag();
    if (d < kEasy || d > kHard) return;
    model->difficulty = d;
    clearSelect();
    Choice& choice = choices_[d - 1];
    if (!choice.item) return;
    // Swapping the normal image keeps the item looking pressed after the finger lifts;
    // choice.normal is kept for clearSelect to put back. Clicking the selected choice again
    // restores it and marks it anew.
    choice.item->setNormalImage(choice.pressedCopy.get());
    choice.selected = true;
}

void DifficultySelectDialog::clearSelect() {
    for (Choice& choice : choices_) {
        if (!choice.selected || !choice.item) continue;
        choice.item->setNormalImage(choice.normal.get());
        choice.selected = false;
    }
}

void DifficultySelectDialog::goBack(fw::Ref*) {
    // The dialog goes, but model->difficulty keeps the last choice.
    removeFromParentAndCleanup(true);
}

// Reads the marks, not the model: a mark at index 1 gives 2. The result 0 means that none is
// marked, as difficulties start at 1.
int DifficultySelectDialog::selectedDifficulty() const {
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].selected) return static_cast<int>(i) + 1;
    }
    return 0;
}

fw::MenuItemSprite* DifficultySelectDialog::difficultyItem(int difficulty) const {
    if (difficulty < kEasy || difficulty > kHard) return nullptr;
    return choices_[difficulty - 1].item;
}
