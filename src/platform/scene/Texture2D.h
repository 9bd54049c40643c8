// Texture2D: a picture the renderer can draw, with its size known before its
// pixels.
//
// A texture made from an image file holds the file's encoded bytes (read
// with only the PNG header parsed); the pixels are decoded on the first
// pixels() call, which is normally the renderer's first draw. Headless runs
// that never draw never decode. Textures made from RGBA pixels (label text,
// generated pictures) are decoded from the start.
//
// The backend slot holds the renderer's own copy (an SDL texture, say): an
// opaque handle plus the function that frees it, run when the texture dies
// or the slot is replaced or released.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/io/Image.h"

namespace fw {

class Texture2D : public Ref {
public:
    using BackendDeleter = std::function<void(void* handle)>;

    // Adopts a valid image (header read, pixels decoded or not); null and a
    // debug line when the image is empty.
    [[nodiscard]] static Texture2D* createWithImage(Image&& image);
    // Adopts width * height * 4 bytes of RGBA8, top row first; null and a
    // debug line when the sizes disagree or are 0.
    [[nodiscard]] static Texture2D* createWithRGBA(int width, int height, std::vector<std::uint8_t> rgba);

    ~Texture2D() override;

    [[nodiscard]] int getPixelsWide() const { return image_.getWidth(); }
    [[nodiscard]] int getPixelsHigh() const { return image_.getHeight(); }
    // The size in design units (one unit per pixel).
    [[nodiscard]] Size getContentSize() const {
        return {static_cast<float>(image_.getWidth()), static_cast<float>(image_.getHeight())};
    }
    [[nodiscard]] bool hasAlpha() const { return image_.hasAlpha(); }

    // Whether the pixels have been decoded yet.
    [[nodiscard]] bool isDecoded() const { return image_.isDecoded(); }
    // RGBA8, getPixelsWide() * getPixelsHigh() * 4 bytes, top row first.
    // Decodes on the first call; null (and a debug line) when the encoded
    // data is corrupt. Valid while the texture lives.
    [[nodiscard]] const std::uint8_t* pixels();

    // The file this texture was loaded from ("" for generated ones); the
    // texture cache's key.
    [[nodiscard]] const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    // [backend slot] The renderer's cached copy. setBackendHandle frees the
    // previous handle first; releaseBackendHandle frees it now (the renderer
    // calls it, or releaseAllBackendHandles, before it shuts down).
    [[nodiscard]] void* backendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle, BackendDeleter deleter);
    void releaseBackendHandle();
    // Frees the backend handle of every live texture.
    static void releaseAllBackendHandles();
    // Number of live textures (tests, dumps).
    [[nodiscard]] static std::size_t liveCount();
    // Pictures decoded so far in the process (the frame-time log tells
    // which frames decoded one).
    [[nodiscard]] static long decodedCount();

private:
    Texture2D();

    Image image_;
    std::string path_;
    void* backendHandle_ = nullptr;
    BackendDeleter backendDeleter_;
};

}  // namespace fw
