// The renderer: fw::RenderContext over an SDL_Renderer. One code path for
// the window (the window's renderer, its logical size = the device window)
// and for offscreen pictures (SDL's software renderer drawing into an
// SDL_Surface): headless screenshots, tests and benchmarks.
//
// Coordinates arrive in design-screen points (origin lower-left, y up) and
// are flipped to SDL's top-left origin here. Axis-aligned quads are drawn as
// plain copies, rotated ones as rotating copies (never as triangle geometry,
// which the software renderer draws several times slower). Negative scales
// become flips. A texture is uploaded on its first draw (that is when its
// pixels are decoded) and cached in the Texture2D's backend slot; a texture
// cached by another renderer is uploaded again for this one.
//
// Main-thread object; one frame at a time: beginFrame(), visit the tree,
// then present (window) or readPixels().
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/SdlScaledCopies.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/scene/RenderContext.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace fw {

class Texture2D;

class SdlRenderer : public RenderContext {
public:
    // Draws through a window's renderer (borrowed; it must outlive this
    // object) whose logical size is `logicalSize` points.
    [[nodiscard]] static std::unique_ptr<SdlRenderer> createForWindow(SDL_Renderer* renderer,
                                                                      const Size& logicalSize);
    // A software renderer drawing into its own width x height surface. Null
    // and a debug line when SDL cannot make one.
    [[nodiscard]] static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target to `clear` and forgets any clip left over.
    void beginFrame(Color4B clear = Color4B{0, 0, 0, 255});
    // Begins a frame that redraws `worldArea` (design points) alone over
    // the picture the target still holds: the area is cleared to `clear`
    // and every draw of the frame is clipped to it.
    void beginFrameIn(const Rect& worldArea, Color4B clear = Color4B{0, 0, 0, 255});
    // Runs the queued drawing now (SDL batches it until a read, a present
    // or this call); benchmarks use it to time whole frames.
    void flush();
    // The frame drawn so far as RGBA, top row first. Offscreen: the surface;
    // window: the letterboxed picture as shown. False with a debug line on
    // failure.
    [[nodiscard]] bool readPixels(RgbaImage& out) const;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Textures uploaded by this renderer so far (tests: decode-on-draw).
    [[nodiscard]] int uploadCount() const { return uploads_; }

    void drawTexture(Texture2D* tex, const Rect& srcRect, bool rotated, const AffineTransform& world,
                     const Rect& dstInNode, bool flipX, bool flipY, Color3B color,
                     std::uint8_t alpha) override;
    void drawColorRect(const AffineTransform& world, const Rect& rectInNode, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    // Kept pictures: the contents offered as kept at the start of a frame
    // (before anything else is drawn, no clip; the battle's ground layer and
    // the road over it) are drawn together onto the frame's clear colour in
    // one picture of the whole target, and copied from it as long as the
    // same contents come in the same order with the same versions and
    // transforms onto the same clear colour. They are drawn when the next
    // other drawing, a clip, flush(), readPixels() or finishFrame() comes.
    // Kept contents after other drawing are painted at once, as are all
    // when keeping is switched off (tests compare the two) or the window
    // scales its logical size.
    void drawKept(const void* content, std::uint64_t version, const AffineTransform& world,
                  Painter paint) override;
    // Draws the kept contents still waiting; a window calls it before it
    // presents.
    void finishFrame();
    void setKeeping(bool keep) { keeping_ = keep; }
    // Scaled copies: with SDL's software renderer, a picture drawn at another
    // size than its own, or mirrored, is copied from the same part prepared
    // at that size (SdlScaledCopies) instead of being scaled on every draw.
    // On by default where it pays; tests switch it off to compare.
    void setScaledCopies(bool on) { scaledCopies_ = on; }
    // Draws served from a prepared picture so far, pictures made so far,
    // and the bytes they hold now (tests, benchmarks).
    [[nodiscard]] long scaledCopyDraws() const { return scaledCopyDraws_; }
    [[nodiscard]] long scaledCopiesMade() const;
    [[nodiscard]] std::size_t scaledCopyBytes() const;
    // The bytes the prepared pictures may hold (the default follows the
    // target's size).
    void setScaledCopyBudget(std::size_t bytes);
    // How often the kept picture was drawn anew, and copied as kept (tests).
    [[nodiscard]] int keptRedraws() const { return keptRedraws_; }
    [[nodiscard]] int keptCopies() const { return keptCopies_; }

private:
    SdlRenderer() = default;
    // This renderer's SDL texture for `tex`, uploading it when needed; null
    // when the pixels cannot be decoded or uploaded.
    SDL_Texture* textureFor(Texture2D* tex);
    // Clears the target to the frame's clear colour if beginFrame has not yet.
    void clearNow();
    // Whether prepared pictures pay for this renderer, and their budget.
    void startScaledCopies();
    // What every frame begins with.
    void startFrame();
    // A plain copy; one reaching far past the target is cut to it first.
    void copyClipped(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    // A scaled copy with the software renderer's texels on a renderer that
    // samples on the GPU; false when the plain copy is to be used.
    bool copyAsSoftware(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, bool flipX, bool flipY,
                        Color3B color, std::uint8_t alpha);
    void applyClip();

    struct ClipRect {
        int x = 0, y = 0, w = 0, h = 0;  // SDL coordinates (top-left origin)
    };

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only (owned)
    bool ownsRenderer_ = false;
    bool samplesItself_ = false;  // a GPU renderer (not SDL's software one)
    int width_ = 0;
    int height_ = 0;
    int uploads_ = 0;
    // Kept between uploads: converting a sheet into fresh memory each time
    // costs more in page faults than the conversion itself.
    std::vector<std::uint8_t> uploadScratch_;
    std::vector<ClipRect> clips_;

    struct KeptPart {
        const void* content = nullptr;
        std::uint64_t version = 0;
        AffineTransform world;
        Painter paint = nullptr;  // this frame's only
        [[nodiscard]] bool sameAs(const KeptPart& o) const;
    };
    // Whether a picture for this frame can be kept (render targets, no
    // scaling between the logical size and the output).
    [[nodiscard]] bool canKeep() const;
    // Draws the waiting kept parts (from the kept picture when it shows
    // them) and ends the frame's kept start.
    void settleKept();
    std::vector<KeptPart> waiting_;    // offered this frame, not drawn yet
    std::vector<KeptPart> keptParts_;  // what keptTexture_ shows
    SDL_Texture* keptTexture_ = nullptr;
    Color4B keptClear_;
    bool keeping_ = true;
    bool keptStart_ = true;  // nothing but kept parts offered so far this frame
    bool paintingKept_ = false;
    int keptRedraws_ = 0;
    int keptCopies_ = 0;
    Color4B clear_{0, 0, 0, 255};
    bool clearPending_ = false;
    static constexpr std::size_t kMinScaledBytes = 8u << 20;
    static constexpr std::size_t kMaxScaledBytes = 32u << 20;
    bool softwareScaling_ = false;  // the renderer scales on the CPU
    bool scaledCopies_ = true;      // setScaledCopies
    bool scaledCopiesNow_ = false;  // both, and no scaling to the output this frame
    long scaledCopyDraws_ = 0;
    // The prepared pictures. Textures cached by this renderer hold a weak
    // reference to them, so a texture outliving the renderer does not free
    // into a dead one, and one that goes takes its pictures along.
    std::shared_ptr<SdlScaledCopies> token_ = std::make_shared<SdlScaledCopies>(kMinScaledBytes);
};

}  // namespace fw
