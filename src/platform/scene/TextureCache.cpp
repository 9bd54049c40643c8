/*
 * Keeps loaded textures by key and reads an image file only on a miss. addImage tries the name as
 * given, then the full path, and loads after both fail; textureForKey and removeTextureForKey
 * search in the same two steps. A failed load stores nothing, so the next request tries the file
 * again. The descrambling switch affects later loads, not textures already stored.
 */
#include "platform/scene/TextureCache.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace fw {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

// An empty result stands for a file that was not found, so callers test for that before using the
// key.
std::string TextureCache::keyFor(const std::string& path) const {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) return {};
    return files.fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    // A full path, or a key given to addTexture, matches here without a file lookup.
    if (Texture2D* cached = textures_.get(path)) return cached;
    std::string key = keyFor(path);
    if (key.empty()) {
        FW_LOGD("TEXTURE", "image file %s not found", path.c_str());
        return nullptr;
    }
    if (Texture2D* cached = textures_.get(key)) return cached;

    if (descrambling_ && !descrambler_) {
        FW_LOGD("TEXTURE", "descrambling is on but no descrambler is installed (%s)", path.c_str());
    }
    Image image;
    // With the switch off an empty Descrambler is passed, even when one is installed.
    if (!image.initWithImageFile(key, descrambling_ ? descrambler_ : Descrambler())) {
        FW_LOGD("TEXTURE", "%s is no readable image (descrambling %s)", key.c_str(),
                descrambling_ ? "on" : "off");
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return nullptr;
    texture->setPath(key);
    textures_.set(key, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (Texture2D* texture = textures_.get(key)) return texture;
    std::string full = keyFor(key);
    return full.empty() ? nullptr : textures_.get(full);
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    // A texture that already has a path keeps it, even when stored under a different key.
    if (texture->getPath().empty()) texture->setPath(key);
    textures_.set(key, texture);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // One texture may sit under several keys. They are collected first because erasing inside the
    // loop would invalidate its iterator.
    std::vector<std::string> keys;
    for (const auto& [key, value] : textures_) {
        if (value == texture) keys.push_back(key);
    }
    for (const std::string& key : keys) textures_.erase(key);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key)) return;
    // The second attempt works only while the file can still be found, since keyFor returns
    // nothing for a missing one.
    std::string full = keyFor(key);
    if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    // Again two passes, so the map is not changed while it is being walked. A count of 1 is the
    // cache's own reference.
    std::vector<std::string> unused;
    for (const auto& [key, texture] : textures_) {
        if (texture->getReferenceCount() == 1) unused.push_back(key);
    }
    for (const std::string& key : unused) textures_.erase(key);
}

void TextureCache::reset() {
    removeAllTextures();
    descrambling_ = false;
    descrambler_ = nullptr;
}

}  // namespace fw
