// LayoutKit: the layout helpers the campaign screens and the battle's
// dialogs share. Positions are given on the design screen (kDesignWidth x
// kDesignHeight) and scaled to the window by DataModel's `scale` per axis;
// pictures keep their proportions at `minScale` unless stretched. Pictures
// named as sprite frames come from the sheets the screen loaded; a
// localised name goes through the localised-name table first.
//
// Two corner conventions place a picture by the design point of its
// bottom-left corner:
//   - placeAt: the corner of the unscaled picture: a picture of size (w, h)
//     at (X, Y) is centred at ((X + w/2) x scale.width, (Y + h/2) x
//     scale.height) and drawn at minScale (the menus, dialogs and most
//     screens);
//   - placeAtCorner: the corner of the picture as drawn, whatever its scale
//     and anchor (the choice screens, the equipment screen and the shop).
//
// Every maker returns null, with one tagged log line, when a picture is
// missing; callers skip what could not be built, so a screen or a dialog
// with a missing picture still opens. Main thread only.
//
// [SECTION] Index
//   Scale factors and design points
//   Pictures and buttons
//   Placing
//   Menus
//   Panels, dims and values
//   Lists
//   Hint and motion
//   Sheets
//   Equipment grids
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Label.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

class DataModel;
class EquipmentBaseAttribute;

namespace fw {
class ListView;
class ListViewDelegate;
}  // namespace fw

namespace kit {

// [SECTION] Scale factors and design points

// The layout factors: per axis and the smaller one.
struct Factors {
    fw::Size scale{1, 1};
    float minScale = 1;
};
// The model's factors; (1, 1) and 1 without a model.
[[nodiscard]] Factors factorsOf(const DataModel* model);

// (x, y) of the design screen in window points.
[[nodiscard]] fw::Point designPoint(const DataModel* model, float x, float y);

// [SECTION] Pictures and buttons

// Whether a frame name is passed through the localised-name table first.
enum class Naming { Plain, Localised };

// A sprite of the named frame, or null.
[[nodiscard]] fw::Sprite* frameSprite(const std::string& frame, Naming naming = Naming::Plain);

// A button of a normal, a pressed and a disabled frame (the last two may be
// empty: the normal picture shows instead), or null when the normal frame
// is missing.
[[nodiscard]] fw::MenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                              fw::MenuCallback callback, Naming naming = Naming::Plain,
                                              const std::string& disabled = "");

// [SECTION] Placing

// The unscaled picture's corner: centres `node` for the design position
// (x, y) of its bottom-left corner, using its unscaled content size, and
// scales it by minScale. `node` may be null.
void placeAt(fw::Node* node, const Factors& f, float x, float y);

// The drawn picture's corner: positions `node` (as scaled now) with its
// bottom-left corner at design (x, y). `node` may be null.
void placeAtCorner(fw::Node* node, float x, float y);
// The same, and adds it to `parent`.
void addAtCorner(fw::Node* parent, fw::Node* node, float x, float y, int z);

// Centres `node` on the window and stretches it by scale per axis.
void stretchCentred(fw::Node* node, const Factors& f, const fw::Size& window);
// Stretches `node` over the design rectangle (corner x, y; width, height)
// and adds it to `parent`. The boxes of the screens are given as such
// rectangles, so the layout holds whatever size their pictures have.
void addInRect(fw::Node* parent, fw::Node* node, const fw::Rect& design, int z);
// Adds `node` centred on a point already in window space.
void addCentred(fw::Node* parent, fw::Node* node, const fw::Point& centre, int z);

// The share of a frame a portrait fills, so that the frame's border (and
// the lock mark on it) stays in view.
inline constexpr float kPortraitFill = 0.85f;
// The scale that fits `inner` inside `outer` (the smaller ratio); 1 for an
// empty inner size.
[[nodiscard]] float fitScale(const fw::Size& inner, const fw::Size& outer);

// [SECTION] Menus

// A MyMenu at the parent's origin (so item positions are parent
// positions) holding `item` (none when null, for a menu filled later),
// added to `parent` at `z` with `tag`; null for a null parent.
fw::Menu* addMenu(fw::Node* parent, fw::MenuItem* item, int z, int tag = fw::kInvalidTag);

// Which corner convention a design position follows (see the top).
enum class Corner { Unscaled, Drawn };

// A button of two frames at minScale whose bottom-left corner sits at
// design point `at`, in a menu of its own.
struct Button {
    std::string normal;
    std::string pressed;  // may be empty
    Naming naming = Naming::Plain;
    fw::Point at;
    Corner corner = Corner::Unscaled;
    int tag = fw::kInvalidTag;  // the item's tag
};
// Adds the button's menu to `parent` at `z`; the item, or null (nothing
// added) when the normal frame is missing.
fw::MenuItemSprite* addButton(fw::Node* parent, const Button& button, fw::MenuCallback callback, int z);
// The screens' back button ("common-back.png" / "common-backpress.png",
// its corner at design (24, 14)) carrying `tag`, the scene type of its
// screen where the navigation reads it.
fw::MenuItemSprite* addBackButton(fw::Node* parent, Corner corner, int tag, fw::MenuCallback callback, int z);

// Stores an int in a node's user data (the toggles' 1 on / 0 off).
inline void* intUserData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

// [SECTION] Panels, dims and values

// Adds the dimming picture "mengc50%.png", scaled by `factor`, at the
// design screen's centre (400, 240) of `dialog`.
void addDim(fw::Node* dialog, const DataModel* model, float factor);

// Adds the named panel to `dialog` at z-order `z`, stretched by `scale` and
// placed at half its size; the dialog takes the panel's (unscaled) size, so
// the HUD's hosting centres it. Null when the frame is missing.
fw::Sprite* addPanel(fw::Node* dialog, const std::string& frame, const DataModel* model, int z);

// The orange value text of the dialogs ("%d", "Arial"), or null.
[[nodiscard]] fw::LabelTTF* valueLabel(int value, float fontSize);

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

// [SECTION] Lists

// A vertical list without separators whose view is the picture's size as
// drawn less `inset` (design points, per axis, scaled), centred on the
// picture.
fw::ListView* addListOn(fw::Node* parent, const fw::Node* picture, const fw::Size& inset,
                        fw::ListViewDelegate* delegate, int z);

// [SECTION] Hint and motion

// The hint banner and label, transparent, centred low in the window.
struct Hint {
    fw::Sprite* banner = nullptr;  // borrowed from the parent
    fw::LabelTTF* label = nullptr;
};
[[nodiscard]] Hint addHint(fw::Node* parent, const std::string& text, int z);
// The hint's fade: up to 245 in 0.3 s, to 255 in 1.4 s, down to 0 in 0.5 s.
void showHint(const Hint& hint, const std::string& text);

// A 0.2 s flight to `target` (any flight in progress stops first).
void fly(fw::Node* node, const fw::Point& target);

// [SECTION] Sheets

// Loads sprite sheets; a sheet that does not load is logged and skipped.
void loadSheets(std::initializer_list<const char*> sheets);
// Removes the sheet's frames and unloads the texture they were read from
// (found through `anyFrame`, one of the sheet's frames).
void releaseSheet(const char* plist, const char* anyFrame);

// [SECTION] Equipment grids

// DataModel's pieces of type 1..4 (helmets, cloths, arms, accessories):
// how many, and the one at `index` (null past the end or for another type).
[[nodiscard]] std::size_t pieceCount(int type);
[[nodiscard]] EquipmentBaseAttribute* pieceAt(int type, std::size_t index);

// Rows of three items for `count` entries.
[[nodiscard]] unsigned rowsOfThree(std::size_t count);

// One item of a three-column goods list: the frame (the lock variants for a
// locked entry) at minScale in a menu of its own (z 2, `menuTag`) centred
// at ((originX + stepX x column + frame width / 2) x scale.width, cell
// height / 2), and `picture` over it at the same point (z 4, `pictureTag`).
// The item carries `parameter` as user object. Null (nothing added) when
// the frame or the picture is missing.
struct ListItemPlace {
    int column = 0;
    bool locked = false;
    float originX = 0;
    float stepX = 0;
    int pictureTag = 0;
    int menuTag = 0;
};
fw::MenuItemSprite* addListItem(fw::Node* cell, fw::Sprite* picture, const ListItemPlace& place,
                                fw::Ref* parameter, fw::MenuCallback callback);
// A transparent cell of the list's width and `height` design points x scale.
[[nodiscard]] fw::Node* makeListCell(const fw::Node* list, float height);
// Moves `marker` out of its parent into `item`'s cell (z 3, between the
// frame and the picture) at the item's position.
void moveMarkerTo(fw::Node* marker, fw::Node* cell, const fw::Node* item);

}  // namespace kit
