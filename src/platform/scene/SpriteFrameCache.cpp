/*
 * Loads sprite sheets into a map from name to frame and finds frames by name or names by frame.
 * The addSpriteFramesWithFile() overloads differ in where the texture comes from and meet in
 * loadSheet(), which lets addFramesFromDict() read, check and store the frames and then records
 * the plist as loaded. Changes to the map go through changeFrames(), which marks the reverse index
 * stale, and nameOfSpriteFrame() rebuilds that index when next asked.
 */
#include "platform/scene/SpriteFrameCache.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/TextureCache.h"

namespace fw {

namespace {

// Common form of the supported layouts, so that checking and storing need not know which one was
// read. The defaults count: a layout without rotation leaves the flag false, and only format 3
// fills the aliases.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one frame's dict in any of the supported layouts; false when the
// dict carries none of them.
bool readGeometry(const PlistValue& dict, FrameGeometry& out) {
    // The keys present decide the layout and the first match wins, so a dict with both
    // "textureRect" and "frame" is read as format 3.
    if (const PlistValue* rect = dict.find("textureRect")) {  // format 3
        out.rect = rect->asRect();
        out.rotated = dict["textureRotated"].asBool();
        out.offset = dict["spriteOffset"].asPoint();
        out.originalSize = dict["spriteSourceSize"].asSize();
        for (const PlistValue& alias : dict["aliases"].asArray()) {
            // Entries that are not strings are skipped without dropping the frame.
            if (alias.isString()) out.aliases.push_back(alias.asString());
        }
        return true;
    }
    if (const PlistValue* frame = dict.find("frame")) {  // formats 1 and 2
        out.rect = frame->asRect();
        out.rotated = dict["rotated"].asBool();
        out.offset = dict["offset"].asPoint();
        out.originalSize = dict["sourceSize"].asSize();
        return true;
    }
    // Only "x" and "width" are tested to recognise this layout.
    if (dict.find("x") && dict.find("width")) {  // format 0
        out.rect =
            Rect(dict["x"].asFloat(), dict["y"].asFloat(), dict["width"].asFloat(), dict["height"].asFloat());
        out.offset = Point(dict["offsetX"].asFloat(), dict["offsetY"].asFloat());
        out.originalSize = Size(dict["originalWidth"].asFloat(), dict["originalHeight"].asFloat());
        return true;
    }
    return false;
}

// Whether the picture lies inside the texture (a rotated one covers the
// swapped size).
bool fitsTexture(const FrameGeometry& g, const Texture2D& texture) {
    // A frame displayed as 40x30 but stored rotated covers 30x40. At x 30 in a 64 wide texture it
    // ends at 60 and fits, while upright it would end at 70 and be refused.
    float w = g.rotated ? g.rect.size.height : g.rect.size.width;
    float h = g.rotated ? g.rect.size.width : g.rect.size.height;
    // Touching the right or bottom edge is allowed, and so is a zero size.
    return g.rect.origin.x >= 0 && g.rect.origin.y >= 0 && w >= 0 && h >= 0 &&
           g.rect.origin.x + w <= static_cast<float>(texture.getPixelsWide()) &&
           g.rect.origin.y + h <= static_cast<float>(texture.getPixelsHigh());
}

std::string defaultTextureName(const std::string& plist) {
    const std::string ext = ".plist";
    // The length test comes first because the subtraction in compare() would wrap round for a name
    // shorter than the extension. "ui/menu.plist" and "ui/menu" both give "ui/menu.png", with the
    // folder kept.
    bool hasExt =
        plist.size() >= ext.size() && plist.compare(plist.size() - ext.size(), ext.size(), ext) == 0;
    return (hasExt ? plist.substr(0, plist.size() - ext.size()) : plist) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Sheets are known by the exact string passed in, so two spellings of one path count as two
    // sheets.
    if (isSheetLoaded(plist)) return true;
    PlistValue root = Plist::readFile(plist);
    if (!root.isDict()) {
        FW_LOGD("FRAME", "sprite sheet %s does not load", plist.c_str());
        return false;
    }
    std::string textureName = root["metadata"]["textureFileName"].asString();
    // The default name already carries the plist's folder and an absolute name needs none, so only
    // a relative name gets the folder put in front. No separator is added here.
    std::string texturePath = textureName.empty() ? defaultTextureName(plist)
                              : FileUtils::isAbsolutePath(textureName)
                                  ? textureName
                                  : FileUtils::directoryOf(plist) + textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        FW_LOGD("FRAME", "texture %s of sprite sheet %s does not load", texturePath.c_str(), plist.c_str());
        return false;
    }
    return loadSheet(plist, root, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Checked before the image is requested: a sheet already loaded keeps its frames and their
    // texture, even if another texture is named now.
    if (isSheetLoaded(plist)) return true;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        FW_LOGD("FRAME", "texture %s of sprite sheet %s does not load", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSheetLoaded(plist)) return true;
    if (!texture) {
        FW_LOGD("FRAME", "sprite sheet %s given no texture", plist.c_str());
        return false;
    }
    PlistValue root = Plist::readFile(plist);
    if (!root.isDict()) {
        FW_LOGD("FRAME", "sprite sheet %s does not load", plist.c_str());
        return false;
    }
    return loadSheet(plist, root, texture);
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const PlistValue& root, Texture2D* texture) {
    // The plist is recorded only after success, so a failed sheet can be tried again. A sheet
    // whose frames were all skipped still counts as loaded.
    if (!addFramesFromDict(root, texture, plist)) return false;
    sheets_.insert(plist);
    return true;
}

bool SpriteFrameCache::addFramesFromDict(const PlistValue& root, Texture2D* texture,
                                         const std::string& plist) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        FW_LOGD("FRAME", "sprite sheet %s has no frames dict", plist.c_str());
        return false;
    }
    // A bad frame is skipped on its own and the rest of the sheet still loads.
    for (const auto& [name, dict] : frames->asDict()) {
        FrameGeometry g;
        if (!dict.isDict() || !readGeometry(dict, g)) {
            FW_LOGD("FRAME", "frame '%s' of %s has no geometry", name.c_str(), plist.c_str());
            continue;
        }
        if (!fitsTexture(g, *texture)) {
            FW_LOGD("FRAME", "frame '%s' of %s lies outside its %dx%d texture", name.c_str(), plist.c_str(),
                    texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        // One missing side is enough to replace the whole size: 40x0 becomes the rect's size,
        // which treats the frame as untrimmed in size.
        if (g.originalSize.width <= 0 || g.originalSize.height <= 0) g.originalSize = g.rect.size;
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, g.rect, g.rotated, g.offset, g.originalSize);
        // An entry already under this name is replaced and now belongs to this sheet, so removing
        // the earlier sheet leaves it in place. Aliases share the one frame object rather than
        // getting copies.
        changeFrames()[name] = Entry{frame, plist};
        for (const std::string& alias : g.aliases) changeFrames()[alias] = Entry{frame, plist};
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Keeps null frames out of the map, which the removal methods rely on when they call through
    // an entry's frame without a test.
    if (!frame) return;
    changeFrames()[name] = Entry{frame, std::string()};
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        FW_LOGD("FRAME", "no sprite frame named '%s'", name.c_str());
        return nullptr;
    }
    return it->second.frame.get();
}

std::string SpriteFrameCache::nameOfSpriteFrame(const SpriteFrame* frame) const {
    // The index holds plain pointers that keep no frame alive. Rebuilding it after every change,
    // before the lookup, stops it from naming a frame that has been removed.
    if (!namesValid_) {
        names_.clear();
        for (const auto& [name, entry] : frames_) names_.emplace(entry.frame.get(), name);  // first name stays
        namesValid_ = true;
    }
    const auto it = names_.find(frame);
    return it == names_.end() ? std::string() : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only this name goes; aliases of the frame remain. The sheet stays marked as loaded, so
    // adding it again does not bring the name back unless removeSpriteFramesFromFile() or
    // removeSpriteFrames() ran first.
    changeFrames().erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::erase_if(changeFrames(), [&](const auto& item) { return item.second.sheet == plist; });
    // Forgetting the plist lets a later add read the sheet again.
    sheets_.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    std::erase_if(changeFrames(), [&](const auto& item) { return item.second.frame->getTexture() == texture; });
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame under several names (aliases) is held once per name.
    std::map<const SpriteFrame*, unsigned> holds;
    // Counted in full before anything is erased. A frame with a name and two aliases has 3 holds:
    // at reference count 3 only the cache keeps it and it goes, at 4 something else holds it and
    // it stays.
    for (const auto& [name, entry] : frames_) ++holds[entry.frame.get()];
    std::erase_if(changeFrames(), [&](const auto& item) {
        // The count falls as entries of a shared frame are erased while the holds stay fixed, so
        // "<=" is needed to catch its remaining names.
        return item.second.frame->getReferenceCount() <= holds[item.second.frame.get()];
    });
}

void SpriteFrameCache::removeSpriteFrames() {
    changeFrames().clear();
    // Cleared along with the frames, otherwise the sheets would still count as loaded and could
    // not be added again.
    sheets_.clear();
}

}  // namespace fw
