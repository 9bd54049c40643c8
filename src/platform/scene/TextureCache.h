// TextureCache: one Texture2D per image file, shared by every sprite and
// frame that shows it.
//
// Textures are keyed by the full path FileUtils finds for the name, so
// "image/map1.png" and its absolute path are the same texture. Loading reads
// the file and the PNG header only (see Texture2D). ".pvr.ccz" names are CCZ
// containers around a PNG and load the same way.
//
// Descrambling: asset images may be stored with their first bytes scrambled.
// While the switch is on, the first 100 bytes of every image file loaded
// (the whole file when shorter) pass through the installed descrambler
// before the file is parsed; while off, files are read as they are. The game
// installs its asset scrambler (keyed by a setting) at start.
//
// Main-thread singleton. The cache retains its textures; remove them to let
// them go once no sprite holds them.
#pragma once

#include <string>

#include "platform/base/Containers.h"
#include "platform/io/Image.h"
#include "platform/scene/Texture2D.h"

namespace fw {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an image file, loaded on first use. Null and a debug
    // line "TEXTURE: ..." when the file is missing or no image. The pointer
    // is borrowed from the cache: retain it to keep it past a removal.
    [[nodiscard]] Texture2D* addImage(const std::string& path);
    // A texture already in the cache under `key` (the name given to
    // addImage, or its full path); null when absent. Never loads.
    [[nodiscard]] Texture2D* textureForKey(const std::string& key) const;
    // Puts a texture made elsewhere under `key` (replacing what was there).
    void addTexture(Texture2D* texture, const std::string& key);

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }

    void setDescrambling(bool on) { descrambling_ = on; }
    [[nodiscard]] bool isDescrambling() const { return descrambling_; }
    // Transforms n bytes in place; used only while descrambling is on.
    void setDescrambler(Descrambler descrambler) { descrambler_ = std::move(descrambler); }

    // Forgets every texture, switches descrambling off and drops the
    // descrambler (tests).
    void reset();

private:
    TextureCache() = default;
    [[nodiscard]] std::string keyFor(const std::string& path) const;

    StringMap<Texture2D> textures_;  // full path -> texture
    bool descrambling_ = false;
    Descrambler descrambler_;
};

}  // namespace fw
