/*
 * Keeps a picture's image data together with one renderer-owned copy, and registers each texture
 * in a shared set from construction to destruction. Both factories end in createWithImage, which
 * takes over the image without decoding it; pixels() asks the image for its data on demand and
 * counts the decodes. The set lets releaseAllBackendHandles reach textures that are still held
 * elsewhere when the renderer goes.
 */
#include "platform/scene/Texture2D.h"

#include <unordered_set>

#include "platform/base/Log.h"

namespace fw {

namespace {
// Every live texture, so the renderer can drop its copies before it goes.
// Main thread only, like the whole scene layer.
std::unordered_set<Texture2D*>& liveTextures() {
    static std::unordered_set<Texture2D*> textures;
    return textures;
}
}  // namespace

Texture2D::Texture2D() {
    liveTextures().insert(this);
}

Texture2D::~Texture2D() {
    releaseBackendHandle();
    liveTextures().erase(this);
}

Texture2D* Texture2D::createWithImage(Image&& image) {
    if (!image.isValid()) {
        FW_LOGD("TEXTURE", "cannot make a texture of an empty image");
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->image_ = std::move(image);
    return autoreleased(texture);
}

Texture2D* Texture2D::createWithRGBA(int width, int height, std::vector<std::uint8_t> rgba) {
    Image image;
    if (width <= 0 || height <= 0 || !image.initWithRGBA(width, height, std::move(rgba))) {
        FW_LOGD("TEXTURE", "RGBA pixels do not make a %dx%d texture", width, height);
        return nullptr;
    }
    return createWithImage(std::move(image));
}

namespace {
long g_decoded = 0;
}  // namespace

long Texture2D::decodedCount() {
    return g_decoded;
}

const std::uint8_t* Texture2D::pixels() {
    // This must be asked before image_.pixels(), which may decode and so change the answer.
    if (!image_.isDecoded()) ++g_decoded;
    const std::vector<std::uint8_t>* pixels = image_.pixels();
    if (!pixels) {
        FW_LOGD("TEXTURE", "pixels of %s cannot be decoded", path_.empty() ? "<generated>" : path_.c_str());
        return nullptr;
    }
    return pixels->data();
}

void Texture2D::setBackendHandle(void* handle, BackendDeleter deleter) {
    releaseBackendHandle();
    backendHandle_ = handle;
    backendDeleter_ = std::move(deleter);
}

void Texture2D::releaseBackendHandle() {
    // The slot is emptied before the deleter runs, so a nested call finds nothing to free twice.
    // The explicit nullptr is needed because a moved-from std::function has an unspecified value.
    void* handle = backendHandle_;
    BackendDeleter deleter = std::move(backendDeleter_);
    backendHandle_ = nullptr;
    backendDeleter_ = nullptr;
    if (handle && deleter) deleter(handle);
}

void Texture2D::releaseAllBackendHandles() {
    // Deleters run during this loop must not create or destroy textures, as that would change the
    // set being walked.
    for (Texture2D* texture : liveTextures()) texture->releaseBackendHandle();
}

std::size_t Texture2D::liveCount() {
    return liveTextures().size();
}

}  // namespace fw
