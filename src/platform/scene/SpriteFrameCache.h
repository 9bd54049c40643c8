// SpriteFrameCache: named sprite frames, most of them from sprite sheets.
//
// A sheet is a plist in the common texture-atlas format:
//   frames    dict: frame name -> dict of the frame's geometry. Supported
//             layouts: "frame"/"offset"/"rotated"/"sourceSize" strings such
//             as "{{x,y},{w,h}}" (formats 1 and 2), "textureRect"/
//             "spriteOffset"/"textureRotated"/"spriteSourceSize" with
//             "aliases" (format 3), and plain numbers x/y/width/height/
//             offsetX/offsetY/originalWidth/originalHeight (format 0).
//   metadata  dict with "textureFileName", relative to the plist's folder.
// Frames whose rect leaves the texture are skipped with a debug line.
//
// Each frame remembers the sheet that added it, so removing a sheet removes
// exactly its own frames (not a same-named frame added later by another
// sheet). Main-thread singleton; the cache retains its frames.
#pragma once

#include <map>
#include <unordered_map>
#include <set>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/xml/Plist.h"

namespace fw {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds the frames of a sheet; the texture is the metadata's
    // "textureFileName" (relative to the plist's folder), else the plist's
    // name with ".png" for ".plist". A sheet already added is not read again.
    // False and a debug line when the plist or its texture does not load.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture named by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);

    // Adds or replaces one frame under `name` (belongs to no sheet).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame of that name; null and a debug line when there is none.
    // Borrowed from the cache.
    [[nodiscard]] SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The same without the log line.
    [[nodiscard]] bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // The name a frame is cached under ("" when it is not in the cache); of
    // several names (aliases) the first in byte order.
    [[nodiscard]] std::string nameOfSpriteFrame(const SpriteFrame* frame) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the sheet added that are still in the cache.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Removes the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    [[nodiscard]] bool isSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }
    [[nodiscard]] std::size_t frameCount() const { return frames_.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the plist that added it, "" for addSpriteFrame
    };

    SpriteFrameCache() = default;
    bool addFramesFromDict(const PlistValue& root, Texture2D* texture, const std::string& plist);
    bool loadSheet(const std::string& plist, const PlistValue& root, Texture2D* texture);

    // Every change of frames_ goes through here: the names index is stale.
    std::map<std::string, Entry>& changeFrames() {
        namesValid_ = false;
        return frames_;
    }

    std::map<std::string, Entry> frames_;
    std::set<std::string> sheets_;  // plists added, as named by the caller
    // Frame to name, built on the first lookup after a change (dumps name
    // every sprite's frame several times a second).
    mutable std::unordered_map<const SpriteFrame*, std::string> names_;
    mutable bool namesValid_ = false;
};

}  // namespace fw
