// What the driver reads from the running scene: the `dump scene` listing
// and the node `tapframe` taps.
//
// Design coordinates: scripts and dumps speak the 800x480 design screen
// (origin lower-left); the node tree's world space is the device window
// (Director window size). DesignMapping converts between the two.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace fw {
class Node;
}

namespace driver {

struct DesignMapping {
    float sx = 1;  // window points per design point, x
    float sy = 1;  // window points per design point, y

    // The mapping for the Director's current window size.
    [[nodiscard]] static DesignMapping current();
    [[nodiscard]] fw::Point toWorld(const fw::Point& design) const { return {design.x * sx, design.y * sy}; }
    [[nodiscard]] fw::Point toDesign(const fw::Point& world) const { return {world.x / sx, world.y / sy}; }
    [[nodiscard]] fw::Rect toDesign(const fw::Rect& world) const {
        return {world.origin.x / sx, world.origin.y / sy, world.size.width / sx, world.size.height / sy};
    }
};

// The node and every ancestor are visible.
[[nodiscard]] bool isEffectivelyVisible(const fw::Node* node);
// A menu item a touch could activate now: enabled (with every item above
// it), effectively visible, inside a menu that is enabled and running.
[[nodiscard]] bool isTouchableMenuItem(const fw::Node* node);
// What a tap on the node reaches: the node or an ancestor is a touchable
// menu item, or (outside any menu item) the node lies in a running layer
// with touches enabled.
[[nodiscard]] bool isTouchable(const fw::Node* node);
// The node's content rectangle in world space (bounding box).
[[nodiscard]] fw::Rect worldBoundingBox(const fw::Node* node);

// One JSON object per node of the running scene, in drawing order (parents
// before children, children by z then arrival). Keys:
//   id, parent (id, -1 for the scene), depth, kind, tag, z,
//   x, y            the anchor point in design coordinates
//   box             [x, y, width, height] of the world bounding box, design coordinates
//   visible         effective visibility (itself and every ancestor)
//   opacity         the node's own opacity (0..255)
//   frame           sprite-frame name (sprites showing a cached frame)
//   file            texture file (sprites, progress bars); asset name for assets
//   text            label text (labels)
//   touchable       whether it is a touchable menu item
// Nothing when no scene runs. Appends one line per node to `out`.
void dumpScene(std::string& out);

// The lines of dumpScene (the same keys and ids) for the nodes a tap can
// reach by what they show: every effectively visible node that is a
// touchable menu item or a child of one, in the same order. What a reader
// looks for among the touchable items (the first one showing a frame,
// itself or by its picture) it finds here as in the whole listing, at a
// fraction of the size.
void dumpTouchable(std::string& out);

// The first node (dump order) that is effectively visible, touchable (see
// isTouchable) and shows the cached sprite frame `frameName`. Null with a
// reason in `error` (no such frame in the cache, or no node shows it).
[[nodiscard]] fw::Node* findNodeShowingFrame(const std::string& frameName, std::string& error);

}  // namespace driver
