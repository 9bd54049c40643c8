/*
 * Reads the running scene tree for the driver: lists its nodes as JSON lines and finds the node
 * that shows a given sprite frame. Both dumps go depth first from the running scene and build
 * their lines with sceneLine. Both number the nodes in that order, so an id means the same node in
 * either dump while the scene is unchanged; the count starts again at 0 in every dump. Positions
 * are converted from world space to design coordinates through DesignMapping before they are
 * written.
 */
#include "driver/SceneQuery.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "driver/Script.h"
#include "platform/app/Director.h"
#include "platform/base/JsonLine.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Label.h"
#include "platform/scene/Layer.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace driver {

using fw::Node;

DesignMapping DesignMapping::current() {
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    // A 1600x960 window gives sx = sy = 2, so design point (400, 240) is world point (800, 480).
    return DesignMapping{win.width / kDesignWidth, win.height / kDesignHeight};
}

bool isEffectivelyVisible(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return node != nullptr;
}

bool isTouchableMenuItem(const Node* node) {
    if (!dynamic_cast<const fw::MenuItem*>(node) || !isEffectivelyVisible(node)) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        // Each step tests for a disabled item before it tests for a menu, so a disabled item
        // anywhere between the node and its nearest menu refuses the touch. Only that nearest menu
        // is asked.
        if (auto* item = dynamic_cast<const fw::MenuItem*>(n); item && !item->isEnabled()) return false;
        if (auto* menu = dynamic_cast<const fw::Menu*>(n)) return menu->isEnabled() && menu->isRunning();
    }
    return false;  // an item outside any menu hears no touch
}

bool isTouchable(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        // The nearest menu item, the node itself included, decides alone: a picture inside a
        // disabled item is not touchable even when a layer around it takes touches.
        if (dynamic_cast<const fw::MenuItem*>(n)) return isTouchableMenuItem(n);
    }
    for (const Node* n = node; n; n = n->getParent()) {
        if (auto* layer = dynamic_cast<const fw::Layer*>(n);
            layer && layer->isTouchEnabled() && layer->isRunning()) {
            return true;
        }
    }
    return false;
}

fw::Rect worldBoundingBox(const Node* node) {
    const fw::Size s = node->getContentSize();
    return node->nodeToWorldTransform().apply(fw::Rect(0, 0, s.width, s.height));
}

namespace {

// Rounded to 1/100 of a point: dumps stay readable and stable.
double tidy(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// Walks the running scene in drawing order.
void walk(Node* node, int parent, int depth, const std::function<int(Node*, int, int)>& visit) {
    const int id = visit(node, parent, depth);
    for (Node* child : node->getChildren()) walk(child, id, depth + 1, visit);
}

// A file under the asset root by its asset name ("image/x.png"), so dumps
// read the same on every machine; other paths as they are.
std::string assetName(const std::string& path) {
    std::string root = fw::FileUtils::getInstance().getAssetsRoot();
    if (root.empty()) return path;
    // The slash keeps a root such as /data/assets from matching /data/assets2/x.png.
    if (root.back() != '/') root += '/';
    if (path.rfind(root, 0) == 0) return path.substr(root.size());
    // The root may be relative while the path is absolute, so the root's absolute form is tried
    // next.
    const std::string absolute = std::filesystem::absolute(root).lexically_normal().string();
    return path.rfind(absolute, 0) == 0 ? path.substr(absolute.size()) : path;
}

void describeContent(Node* node, fw::JsonLine& j) {
    auto* sprite = dynamic_cast<fw::Sprite*>(node);
    if (auto* timer = dynamic_cast<fw::ProgressTimer*>(node)) {
        // A progress timer is described by its inner sprite, so the file and frame below come from
        // there.
        sprite = timer->getSprite();
        j.set("percentage", tidy(timer->getPercentage()));
    }
    if (sprite) {
        if (fw::Texture2D* tex = sprite->getTexture(); tex && !tex->getPath().empty())
            j.set("file", assetName(tex->getPath()));
        if (fw::SpriteFrame* frame = sprite->displayFrame()) {
            std::string name = fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(frame);
            if (!name.empty()) j.set("frame", name);
        }
    }
    if (auto* label = dynamic_cast<fw::LabelTTF*>(node)) j.set("text", label->getString());
}

// One `dump scene` line.
void sceneLine(Node* node, int id, int parent, int depth, const DesignMapping& mapping, fw::JsonLine& j) {
    const fw::Point anchor = mapping.toDesign(node->convertToWorldSpace(node->getAnchorPointInPoints()));
    const fw::Rect box = mapping.toDesign(worldBoundingBox(node));
    j.set("id", id)
        .set("parent", parent)
        .set("depth", depth)
        .set("kind", node->kind())
        .set("tag", node->getTag())
        .set("z", node->getZOrder())
        .set("x", tidy(anchor.x))
        .set("y", tidy(anchor.y))
        .setNumbers("box", {tidy(box.origin.x), tidy(box.origin.y), tidy(box.size.width), tidy(box.size.height)})
        .set("visible", isEffectivelyVisible(node))
        .set("opacity", node->getOpacity())
        .set("touchable", isTouchableMenuItem(node));
    describeContent(node, j);
}

// The nodes of a subtree. Its children are listed (and so sorted) as the
// full walk lists them.
int countNodes(const Node* node) {
    int n = 1;
    for (const Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

// dumpTouchable's walk: ids as dumpScene gives them; a hidden node's
// subtree is only counted.
void walkTouchable(Node* node, int parent, int depth, bool parentTouchable, int& nextId,
                   const DesignMapping& mapping, fw::JsonLine& j, std::string& out) {
    // The hidden subtree still uses up its ids: a hidden node with two leaf children advances
    // nextId by 3, as dumpScene's numbering would. The node's own flag is enough here, because a
    // hidden ancestor would have ended the walk earlier.
    if (!node->isVisible()) {
        nextId += countNodes(node);
        return;
    }
    const int id = nextId++;
    const bool touchable = isTouchableMenuItem(node);
    // parentTouchable tells only of the direct parent, so a plain grandchild of a touchable item
    // is left out. A listed node's parent id may name a node that has no line here.
    if (touchable || parentTouchable) {
        sceneLine(node, id, parent, depth, mapping, j);
        j.appendTo(out);
    }
    for (Node* child : node->getChildren())
        walkTouchable(child, id, depth + 1, touchable, nextId, mapping, j, out);
}

}  // namespace

void dumpScene(std::string& out) {
    static fw::JsonLine j;  // dumps run on the main loop only
    Node* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const DesignMapping mapping = DesignMapping::current();
    int nextId = 0;
    walk(scene, -1, 0, [&](Node* node, int parent, int depth) {
        // The id is taken before the children are visited, so a parent's id is lower than those of
        // its descendants.
        const int id = nextId++;
        sceneLine(node, id, parent, depth, mapping, j);
        j.appendTo(out);
        return id;
    });
}

void dumpTouchable(std::string& out) {
    static fw::JsonLine j;
    Node* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene) return;
    int nextId = 0;
    walkTouchable(scene, -1, 0, false, nextId, DesignMapping::current(), j, out);
}

Node* findNodeShowingFrame(const std::string& frameName, std::string& error) {
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    // Asked first, so that a frame that is not loaded gets its own message and spriteFrameByName
    // is called only for a name the cache has.
    if (!cache->hasSpriteFrame(frameName)) {
        error = "no sprite frame named '" + frameName + "' is loaded";
        return nullptr;
    }
    const fw::SpriteFrame* frame = cache->spriteFrameByName(frameName);
    Node* scene = fw::Director::getInstance()->getRunningScene();
    Node* found = nullptr;
    // A std::function so that the lambda can call itself. Once found is set, the calls for the
    // remaining nodes return at once, which keeps the first match in dump order.
    std::function<void(Node*)> search = [&](Node* node) {
        if (found) return;
        auto* sprite = dynamic_cast<fw::Sprite*>(node);
        if (sprite && sprite->isFrameDisplayed(frame) && isEffectivelyVisible(node) && isTouchable(node)) {
            found = node;
            return;
        }
        for (Node* child : node->getChildren()) search(child);
    };
    if (scene) search(scene);
    if (!found) error = "no visible, touchable node shows the frame '" + frameName + "'";
    return found;
}

}  // namespace driver
