// ScreenKit: the layout helpers the campaign screens share. Positions are
// given on the 800 x 480 design frame and scaled by DataModel::scale;
// pictures keep their proportions at DataModel::minScale unless stretched.
//
// Every maker returns null (and the sprite frame cache logs the missing
// frame) when a picture is absent, so a screen with a missing asset still
// builds, with a gap where the picture would be. Main thread only.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/ui/MenuItem.h"

class EquipmentBaseAttribute;

namespace fw {
class Node;
class Sprite;
class LabelTTF;
class Menu;
class ListView;
class ListViewDelegate;
}  // namespace fw

namespace screenkit {

// A design point scaled to the window.
[[nodiscard]] fw::Point scaled(float x, float y);

// A sprite of the frame; `localized` names go through
// Util::getInternationalName first.
[[nodiscard]] fw::Sprite* frameSprite(const std::string& frame, bool localized = false);

// Positions `node` (as scaled now) with its bottom-left corner at design
// (x, y); `node` may be null.
void placeAtCorner(fw::Node* node, float x, float y);
// The same, and adds it to `parent`.
void addAtCorner(fw::Node* parent, fw::Node* node, float x, float y, int z);
// Stretches `node` over the design rectangle (corner x, y; width, height)
// and adds it to `parent`. The boxes of the screens are given as such
// rectangles, so the layout holds whatever size their pictures have.
void addInRect(fw::Node* parent, fw::Node* node, const fw::Rect& design, int z);
// Adds `node` centred on a point already in window space.
void addCentred(fw::Node* parent, fw::Node* node, const fw::Point& centre, int z);

// A button of two frames at minScale, centred so that its bottom-left
// corner sits at design (x, y), in a menu of its own added to `parent`.
// The item carries `tag`. Null when the normal frame is missing.
fw::MenuItemSprite* addButton(fw::Node* parent, const std::string& normal, const std::string& pressed,
                              bool localized, float x, float y, int tag, fw::MenuCallback callback, int z);
// The same item without placing it (a disabled frame may be empty).
[[nodiscard]] fw::MenuItemSprite* makeItem(const std::string& normal, const std::string& pressed,
                                           const std::string& disabled, bool localized,
                                           fw::MenuCallback callback);
// A menu at the layer origin holding `item`, so item positions are layer
// positions.
fw::Menu* addMenu(fw::Node* parent, fw::MenuItem* item, int z, int tag = -1);

// The share of a frame a portrait fills, so that the frame's border (and
// the lock mark on it) stays in view.
inline constexpr float kPortraitFill = 0.85f;

// The scale that fits `inner` inside `outer` (the smaller ratio); 1 for
// an empty inner size.
[[nodiscard]] float fitScale(const fw::Size& inner, const fw::Size& outer);

// A vertical list without separators whose view is the picture's size as
// drawn less `inset` (design points, per axis, scaled), centred on the
// picture.
fw::ListView* addListOn(fw::Node* parent, const fw::Node* picture, const fw::Size& inset,
                        fw::ListViewDelegate* delegate, int z);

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

// DataModel's pieces of type 1..4 (helmets, cloths, arms, accessories):
// how many, and the one at `index` (null past the end or for another type).
[[nodiscard]] std::size_t pieceCount(int type);
[[nodiscard]] EquipmentBaseAttribute* pieceAt(int type, std::size_t index);

// Rows of three items for `count` entries.
[[nodiscard]] unsigned rowsOfThree(std::size_t count);

}  // namespace screenkit

namespace screenkit {

// One item of a three-column goods list: the frame (the lock variants for a
// locked entry) at minScale in a menu of its own (z 2, `menuTag`) centred
// at ((originX + stepX x column + frame width / 2) x scale.width, cell
// height / 2), and `picture` over it at the same point (z 4, `pictureTag`). The
// item carries `parameter` as user object. Null (nothing added) when the
// frame or the picture is missing.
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

}  // namespace screenkit
