// Pictures prepared at the size they are drawn at, for SdlRenderer.
//
// SDL's software renderer scales a picture on every draw, pixel by pixel
// through its general blitter, while a copy at the picture's own size takes
// its fast blending loop. A battle on a window larger than the design draws
// every sprite scaled by the same factor, frame after frame: this cache
// keeps, for each part of a texture drawn at a given size (and mirroring),
// that part already scaled, made once by the renderer itself (the same
// nearest-texel scaling onto a transparent picture, without blending), so
// that the draw becomes a plain copy of the same pixels. The picture is cut
// to the box of its pixels that are not wholly transparent (a unit's frames
// have wide clear margins): blending those would change nothing. Where a
// large rectangle inside it is wholly opaque, that core is kept once more
// as a picture copied without blending (a plain row copy instead of a
// per-pixel blend, the same pixels over an opaque target) while the draw
// is not faded; the rest is blended around it.
//
// The bytes held are bounded: when a new picture would pass the budget, the
// pictures not drawn for the longest are let go first (never one drawn in
// the current frame); a draw that still does not fit is left to the plain
// scaled copy. A texture's pictures go when its renderer copy goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace fw {

class SdlScaledCopies {
public:
    // What is drawn: a part of a texture (its serial, see below) at a size,
    // possibly mirrored.
    struct Key {
        std::uint64_t texture = 0;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        int dstW = 0, dstH = 0;
        int flip = 0;  // SDL_RendererFlip bits
        bool operator==(const Key& o) const {
            return texture == o.texture && srcX == o.srcX && srcY == o.srcY && srcW == o.srcW &&
                   srcH == o.srcH && dstW == o.dstW && dstH == o.dstH && flip == o.flip;
        }
    };

    explicit SdlScaledCopies(std::size_t budgetBytes) : budget_(budgetBytes) {}
    ~SdlScaledCopies();
    SdlScaledCopies(const SdlScaledCopies&) = delete;
    SdlScaledCopies& operator=(const SdlScaledCopies&) = delete;

    // What a draw copies: `texture` (null when the part shows nothing) at
    // (x, y) of the drawn rectangle, w x h pixels.
    struct Ready {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_Texture* core = nullptr;  // the opaque core, or null
        int coreX = 0, coreY = 0, coreW = 0, coreH = 0;  // within texture
    };
    // Queues the copy of `ready` for a drawn rectangle whose top-left corner
    // is (x, y) (whole pixels); `alpha` as given to get().
    static void draw(SDL_Renderer* renderer, const Ready& ready, float x, float y, std::uint8_t alpha);
    // The part `key` of `source` (the renderer's texture of serial
    // key.texture) already scaled and mirrored, its colour and alpha
    // modulation set to r, g, b / `alpha`; made now when needed. False when
    // it cannot be made or would not fit the budget: the caller draws the
    // plain way. `renderer` must be the one that made `source`.
    bool get(SDL_Renderer* renderer, SDL_Texture* source, const Key& key, std::uint8_t r, std::uint8_t g,
             std::uint8_t b, std::uint8_t alpha, Ready& ready);

    // A new frame: what the frame draws counts as recently used.
    void nextFrame() { ++frame_; }
    // Lets go of the pictures of the texture of `serial` (its renderer copy
    // is going).
    void dropTexture(std::uint64_t serial);
    // Lets go of every picture (the renderer is going).
    void clear();

    // A serial for a texture's renderer copy that no earlier copy had.
    std::uint64_t nextSerial() { return ++serials_; }

    [[nodiscard]] std::size_t bytes() const { return bytes_; }
    [[nodiscard]] std::size_t count() const { return entries_.size(); }
    // Pictures made so far (tests, counters).
    [[nodiscard]] long made() const { return made_; }
    void setBudget(std::size_t bytes) { budget_ = bytes; }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        bool made = false;  // false: it could not be made
        Ready ready;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        std::uint8_t r = 255, g = 255, b = 255, alpha = 255;  // modulation last set
    };
    // Makes room for `bytes` more; false when the pictures of this frame
    // alone leave no room.
    bool makeRoom(std::size_t bytes);
    bool make(SDL_Renderer* renderer, SDL_Texture* source, const Key& key, Ready& ready);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::uint64_t serials_ = 0;
    std::uint64_t fullFrame_ = 0;  // the frame whose sweep found no room
    long made_ = 0;
    std::vector<std::uint32_t> scratch_;  // a picture read back while made
};

}  // namespace fw
