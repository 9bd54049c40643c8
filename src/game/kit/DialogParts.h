// Small builders shared by the battle's dialogs: pictures and buttons from
// sprite frames (optionally under their localised name), positions in design
// coordinates of the 800 x 480 screen times DataModel's `scale`, and the
// value texts of the dialogs.
//
// A frame that is missing from the frame cache gives null and one tagged log
// line; callers skip what could not be built, so a dialog with a missing
// picture still opens.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

class DataModel;

namespace dialogparts {

// Whether a frame name is passed through Util::getInternationalName first.
enum class Naming { Plain, Localised };

// A sprite of the named frame, or null.
[[nodiscard]] fw::Sprite* frameSprite(const std::string& frame, Naming naming = Naming::Plain);

// A button of a normal and a pressed frame (the pressed one may be empty:
// the normal picture shows while pressed), or null when the normal frame is
// missing.
[[nodiscard]] fw::MenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                              fw::MenuCallback callback, Naming naming = Naming::Plain);

// (x, y) of the design screen in window points.
[[nodiscard]] fw::Point designPoint(const DataModel* model, float x, float y);

// Places `node` at (w/2 + dx, h/2 + dy) of the design screen, w and h being
// the node's own content size, and scales it by `scale`.
void placeByCorner(fw::Node* node, const DataModel* model, float dx, float dy, float scale);

// The orange value text of the dialogs ("%d", "Arial"), or null.
[[nodiscard]] fw::LabelTTF* valueLabel(int value, float fontSize);

// Adds the dimming picture "mengc50%.png", scaled by `factor`, at the
// design screen's centre (400, 240) of `dialog`.
void addDim(fw::Node* dialog, const DataModel* model, float factor);

// Adds the named panel to `dialog` at z-order `z`, stretched by `scale` and
// placed at half its size; the dialog takes the panel's (unscaled) size, so
// the HUD's hosting centres it. Null when the frame is missing.
fw::Sprite* addPanel(fw::Node* dialog, const std::string& frame, const DataModel* model, int z);

// The autoreleased, initialised dialog of type D, or null when its
// initialisation fails.
template <class D>
[[nodiscard]] D* createDialog() {
    auto* dialog = new D();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return fw::autoreleased(dialog);
}

// A menu at the dialog's origin, added at z-order `z`.
fw::Menu* addMenu(fw::Node* parent, int z);

// Stores an int in a menu item's user data (the toggles' 1 on / 0 off).
inline void* intUserData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

}  // namespace dialogparts
