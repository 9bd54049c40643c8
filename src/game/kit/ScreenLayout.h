// The campaign screens' layout convention: positions are given on the
// 800 x 480 design screen as the bottom-left corner of the unscaled picture;
// a picture of unscaled size (w, h) at design position (X, Y) is centred at
// ((X + w/2) * scale.width, (Y + h/2) * scale.height) and drawn at minScale.
// Pictures named as sprite frames come from the sheets the screen loaded;
// a "localised" name goes through Util::getInternationalName first.
//
// Callers skip what could not be built, so a screen with one missing
// picture still opens.
#pragma once

#include <string>

#include "game/kit/DialogParts.h"
#include "platform/base/Geometry.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

class DataModel;

namespace screenlayout {

// Pictures and buttons from sprite frames are the battle dialogs' makers:
// frameSprite(frame, naming) is null for a missing frame (with a log
// line); frameButton(normal, pressed, callback, naming) is null when the
// normal frame is missing.
using dialogparts::frameButton;
using dialogparts::frameSprite;
// An int in a node's user data (the toggles' 1 on / 0 off).
using dialogparts::intUserData;
using dialogparts::Naming;

// The three layout factors: per axis and the smaller one.
struct Factors {
    fw::Size scale{1, 1};
    float minScale = 1;
};
[[nodiscard]] Factors factorsOf(const DataModel* model);

// Centres `node` for the design position (x, y) of its bottom-left corner,
// using its unscaled content size, and scales it by minScale.
void placeAt(fw::Node* node, const Factors& f, float x, float y);

// Centres `node` on the window and stretches it by scale per axis.
void stretchCentred(fw::Node* node, const Factors& f, const fw::Size& window);

// A menu at (0, 0) holding `item`, added to `parent` at `z`; null (and
// nothing added) for a null item.
fw::Menu* addItemMenu(fw::Node* parent, fw::MenuItem* item, int z);

// A design-positioned button in a menu of its own (placeAt, addItemMenu);
// the item, or null when a frame is missing.
fw::MenuItemSprite* addButton(fw::Node* parent, const Factors& f, const std::string& normal,
                              const std::string& pressed, fw::MenuCallback callback, fw::Point at, int z,
                              Naming naming = Naming::Plain);

// Removes the sheet's frames and unloads the texture they were read from
// (found through `anyFrame`, one of the sheet's frames).
void releaseSheet(const char* plist, const char* anyFrame);

// Loads sprite sheets; a sheet that does not load is logged and skipped.
void loadSheets(std::initializer_list<const char*> sheets);

}  // namespace screenlayout
