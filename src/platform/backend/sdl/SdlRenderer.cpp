#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/backend/sdl/NearestSampling.h"
#include "platform/base/Log.h"
#include "platform/scene/Texture2D.h"

// [SECTION] texture cache
// [SECTION] creation and frames
// [SECTION] drawing

namespace fw {

// [SECTION] texture cache

namespace {

// What a Texture2D's backend slot holds for this renderer.
struct CachedTexture {
    std::weak_ptr<SdlScaledCopies> owner;  // the token of the renderer that made it
    SDL_Texture* texture = nullptr;
    std::uint64_t serial = 0;  // names it to the renderer's scaled copies
    Color3B color = colors::white;  // last colour / alpha modulation set
    std::uint8_t alpha = 255;
};

void freeCachedTexture(void* handle) {
    auto* cached = static_cast<CachedTexture*>(handle);
    // A dead renderer has already destroyed its textures.
    if (const std::shared_ptr<SdlScaledCopies> owner = cached->owner.lock()) {
        owner->dropTexture(cached->serial);
        SDL_DestroyTexture(cached->texture);
    }
    delete cached;
}

constexpr float kAxisEpsilon = 1e-4f;

// The whole pixel an edge of a destination quad snaps to (the nearest one,
// halves up). The edge is first brought to a 1/64 pixel grid, so that the
// shared edge of two neighbours computed through different transforms
// (float noise around a half pixel) snaps the same way for both. Integer
// steps instead of std::round: this runs four times per quad.
float snapEdge(float v) {
    const float steps = std::clamp(v, -1.0e9f, 1.0e9f) * 64.0f;
    const long q = static_cast<long>(steps + (steps < 0 ? -0.5f : 0.5f));
    return static_cast<float>((q + 32) >> 6);
}

}  // namespace

SDL_Texture* SdlRenderer::textureFor(Texture2D* tex) {
    auto* cached = static_cast<CachedTexture*>(tex->backendHandle());
    if (cached && cached->owner.lock() == token_) return cached->texture;
    const std::uint8_t* rgba = tex->pixels();
    const int w = tex->getPixelsWide();
    const int h = tex->getPixelsHigh();
    if (!rgba || w <= 0 || h <= 0) return nullptr;
    // ARGB8888 is the software renderer's surface format, so blits need no
    // per-pixel format conversion; every hardware renderer supports it too.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        FW_LOGD("RENDER", "cannot create a %dx%d texture for '%s' (%s)", w, h, tex->getPath().c_str(),
                SDL_GetError());
        return nullptr;
    }
    const std::size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (uploadScratch_.size() < bytes) uploadScratch_.resize(bytes);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, uploadScratch_.data(),
                      w * 4);
    SDL_UpdateTexture(texture, nullptr, uploadScratch_.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto* fresh = new CachedTexture{token_, texture, token_->nextSerial()};
    tex->setBackendHandle(fresh, freeCachedTexture);
    ++uploads_;
    return texture;
}

// [SECTION] creation and frames

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Renderer* renderer, const Size& logicalSize) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->renderer_ = renderer;
    r->width_ = static_cast<int>(logicalSize.width);
    r->height_ = static_cast<int>(logicalSize.height);
    SDL_RenderSetLogicalSize(renderer, r->width_, r->height_);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    r->startScaledCopies();
    SDL_RendererInfo info{};
    r->samplesItself_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") != 0;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        FW_LOGD("RENDER", "cannot make a %dx%d offscreen surface (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        FW_LOGD("RENDER", "cannot make a software renderer (%s)", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->renderer_ = renderer;
    r->surface_ = surface;
    r->ownsRenderer_ = true;
    r->width_ = width;
    r->height_ = height;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    r->startScaledCopies();
    return r;
}

SdlRenderer::~SdlRenderer() {
    if (keptTexture_) SDL_DestroyTexture(keptTexture_);
    token_->clear();
    token_.reset();  // cached textures now know their renderer is gone
    if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::startScaledCopies() {
    // Only a renderer that scales on the CPU gains from them; the pictures
    // are made through render targets.
    SDL_RendererInfo info{};
    softwareScaling_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                       std::string_view(info.name) == "software" && SDL_RenderTargetSupported(renderer_);
    // A few screens' worth of pictures: a battle's units, bars and HUD at
    // the window's scale, with room for what the last frames drew.
    const std::size_t screen = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    token_->setBudget(std::clamp<std::size_t>(screen * 4, kMinScaledBytes, kMaxScaledBytes));
}

long SdlRenderer::scaledCopiesMade() const {
    return token_->made();
}

std::size_t SdlRenderer::scaledCopyBytes() const {
    return token_->bytes();
}

void SdlRenderer::setScaledCopyBudget(std::size_t bytes) {
    token_->setBudget(bytes);
}

void SdlRenderer::startFrame() {
    token_->nextFrame();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Pictures made for the logical size would be scaled again to the output.
    scaledCopiesNow_ = softwareScaling_ && scaledCopies_ && sx == 1 && sy == 1 && w == width_ && h == height_;
}

void SdlRenderer::beginFrame(Color4B clear) {
    startFrame();
    clips_.clear();
    waiting_.clear();
    keptStart_ = true;
    clear_ = clear;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Cleared with the first drawing, unless the kept picture (which covers
    // the whole target) comes first.
    clearPending_ = true;
}

void SdlRenderer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::beginFrameIn(const Rect& worldArea, Color4B clear) {
    clearNow();  // what an earlier frame left undrawn
    startFrame();
    clips_.clear();
    pushClip(worldArea);  // the bottom of the clip stack for the frame
    const ClipRect& c = clips_.back();
    if (c.w <= 0 || c.h <= 0) return;
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::flush() {
    settleKept();
    SDL_RenderFlush(renderer_);
}

bool SdlRenderer::readPixels(RgbaImage& out) const {
    // Reading ends the frame's kept start, as presenting does.
    const_cast<SdlRenderer*>(this)->settleKept();
    if (surface_) {
        // Drawing commands are queued; run them before reading the surface.
        SDL_RenderFlush(renderer_);
        out.width = surface_->w;
        out.height = surface_->h;
        out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
        return SDL_ConvertPixels(out.width, out.height, surface_->format->format, surface_->pixels,
                                 surface_->pitch, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                                 out.width * 4) == 0;
    }
    // The window: read the letterboxed area (the viewport, in output pixels).
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect area{
        static_cast<int>(std::lround(viewport.x * sx)), static_cast<int>(std::lround(viewport.y * sy)),
        static_cast<int>(std::lround(viewport.w * sx)), static_cast<int>(std::lround(viewport.h * sy))};
    // Reading takes output coordinates: drop the logical scale meanwhile.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetViewport(renderer_, nullptr);
    out.width = area.w;
    out.height = area.h;
    out.pixels.resize(static_cast<size_t>(std::max(0, area.w)) * static_cast<size_t>(std::max(0, area.h)) *
                      4);
    const bool ok =
        area.w > 0 && area.h > 0 &&
        SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), area.w * 4) == 0;
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    if (!ok) FW_LOGD("RENDER", "cannot read the window's pixels (%s)", SDL_GetError());
    return ok;
}

// [SECTION] drawing

// A plain copy whose destination reaches far past the target: the software
// renderer scales the whole picture before it clips, so a 16-pixel dimming
// square stretched a thousand times costs a second a frame. When only a few
// source texels are visible, each visible texel is drawn onto its own
// visible rectangle instead (nearest-texel sampling makes that identical).
void SdlRenderer::copyClipped(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    constexpr int kFewTexels = 4;
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= W && dst.y + dst.h <= H;
    if (inside || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || W <= 0 || H <= 0) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    const float x0 = std::max(dst.x, 0.0f), x1 = std::min(dst.x + dst.w, W);
    const float y0 = std::max(dst.y, 0.0f), y1 = std::min(dst.y + dst.h, H);
    if (x1 <= x0 || y1 <= y0) return;
    const float texelW = dst.w / static_cast<float>(src.w), texelH = dst.h / static_cast<float>(src.h);
    const int s0 = static_cast<int>(std::floor((x0 - dst.x) / texelW));
    const int s1 = std::min(src.w, static_cast<int>(std::ceil((x1 - dst.x) / texelW)));
    const int t0 = static_cast<int>(std::floor((y0 - dst.y) / texelH));
    const int t1 = std::min(src.h, static_cast<int>(std::ceil((y1 - dst.y) / texelH)));
    if (s1 - s0 > kFewTexels || t1 - t0 > kFewTexels) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    for (int t = t0; t < t1; ++t) {
        const float top = std::max(y0, dst.y + static_cast<float>(t) * texelH);
        const float bottom = std::min(y1, dst.y + static_cast<float>(t + 1) * texelH);
        for (int u = s0; u < s1; ++u) {
            const float left = std::max(x0, dst.x + static_cast<float>(u) * texelW);
            const float right = std::min(x1, dst.x + static_cast<float>(u + 1) * texelW);
            if (right <= left || bottom <= top) continue;
            const SDL_Rect texel{src.x + u, src.y + t, 1, 1};
            const SDL_FRect onto{left, top, right - left, bottom - top};
            SDL_RenderCopyF(renderer_, texture, &texel, &onto);
        }
    }
}

void SdlRenderer::drawTexture(Texture2D* tex, const Rect& srcRect, bool rotated, const AffineTransform& world,
                              const Rect& dstInNode, bool flipX, bool flipY, Color3B color,
                              std::uint8_t alpha) {
    settleKept();
    if (!tex || alpha == 0 || dstInNode.size.width <= 0 || dstInNode.size.height <= 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    SDL_Texture* texture = textureFor(tex);
    if (!texture) return;
    auto* cached = static_cast<CachedTexture*>(tex->backendHandle());
    if (cached->color != color) {
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        cached->color = color;
    }
    if (cached->alpha != alpha) {
        SDL_SetTextureAlphaMod(texture, alpha);
        cached->alpha = alpha;
    }
    const SDL_Rect src{static_cast<int>(std::lround(srcRect.origin.x)),
                       static_cast<int>(std::lround(srcRect.origin.y)),
                       static_cast<int>(std::lround(srcRect.size.width)),
                       static_cast<int>(std::lround(srcRect.size.height))};
    const float H = static_cast<float>(height_);

    if (!rotated && std::fabs(world.b) < kAxisEpsilon && std::fabs(world.c) < kAxisEpsilon) {
        // Axis-aligned: a plain (scaled) copy; negative scales mirror.
        float x0 = world.a * dstInNode.getMinX() + world.tx, x1 = world.a * dstInNode.getMaxX() + world.tx;
        float y0 = world.d * dstInNode.getMinY() + world.ty, y1 = world.d * dstInNode.getMaxY() + world.ty;
        if (x1 < x0) {
            std::swap(x0, x1);
            flipX = !flipX;
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            flipY = !flipY;
        }
        // Snap both edges to whole pixels: the software renderer truncates
        // position and size separately, which leaves one-pixel gaps between
        // neighbouring tiles at fractional scales. Snapped shared edges meet
        // exactly.
        const float left = snapEdge(x0), right = snapEdge(x1);
        const float top = snapEdge(H - y1), bottom = snapEdge(H - y0);
        const SDL_FRect dst{left, top, right - left, bottom - top};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const int dstW = static_cast<int>(dst.w), dstH = static_cast<int>(dst.h);
        if (scaledCopiesNow_ && (flip || dstW != src.w || dstH != src.h) && dstW > 0 && dstH > 0 &&
            dstW <= 2 * width_ && dstH <= 2 * height_) {
            // The part already scaled and mirrored: a plain copy of its pixels.
            const SdlScaledCopies::Key key{cached->serial, src.x, src.y, src.w, src.h, dstW, dstH, flip};
            SdlScaledCopies::Ready ready;
            if (token_->get(renderer_, texture, key, color.r, color.g, color.b, alpha, ready)) {
                ++scaledCopyDraws_;
                if (ready.texture) SdlScaledCopies::draw(renderer_, ready, dst.x, dst.y, alpha);
                return;
            }
        }
        if (samplesItself_ && copyAsSoftware(texture, src, dst, flipX, flipY, color, alpha)) return;
        if (!flip) {
            copyClipped(texture, src, dst);
            return;
        }
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // General case: scale and rotation of the node's x axis; a mirrored
    // transform (negative determinant) flips the y axis.
    const float sx = std::hypot(world.a, world.b);
    if (sx <= 0) return;
    const float det = world.a * world.d - world.b * world.c;
    float sy = det / sx;
    if (sy < 0) {
        sy = -sy;
        flipY = !flipY;
    }
    const float w = dstInNode.size.width * sx;
    const float h = dstInNode.size.height * sy;
    const Point centre = world.apply(Point{dstInNode.getMidX(), dstInNode.getMidY()});
    // SDL turns clockwise on a y-down screen; the world turns counter-clockwise
    // with y up: the same visual direction, opposite sign.
    double angle = -radiansToDegrees(std::atan2(world.b, world.a));
    float boxW = w, boxH = h;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (rotated) {
        // The stored picture is turned clockwise: turn it back, and mirror it
        // about the stored axes (a horizontal mirror of the picture is a
        // vertical one of the stored rectangle).
        angle -= 90.0;
        std::swap(boxW, boxH);
        flip = (flipX ? SDL_FLIP_VERTICAL : 0) | (flipY ? SDL_FLIP_HORIZONTAL : 0);
    }
    const SDL_FRect dst{centre.x - boxW / 2, (H - centre.y) - boxH / 2, boxW, boxH};
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// A renderer sampling on the GPU picks, for a nearest-scaled copy, the
// texels the software renderer picks (NearestSampling.h): the offscreen
// pictures and the window's agree pixel for pixel. Drawn as two triangles
// with the texture coordinates that give it; false when the copy is not
// scaled or the texture is filtered (the plain copy is exact then, or
// blends anyway).
bool SdlRenderer::copyAsSoftware(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, bool flipX,
                                 bool flipY, Color3B color, std::uint8_t alpha) {
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 || (w == src.w && h == src.h)) return false;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    int texW = 0, texH = 0;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest ||
        SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0 || texW <= 0 || texH <= 0) {
        return false;
    }
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    const TexelSpan across = softwareSpan(src.x, src.w, w, -x0, width_ - x0, flipX);
    const TexelSpan down = softwareSpan(src.y, src.h, h, -y0, height_ - y0, flipY);
    // The quad's edges sit an eighth of a pixel inside the outer pixels'
    // centres: it covers the same pixels, and its texture coordinates stay
    // inside the texture (SDL refuses others) even where the span reaches
    // a little past it.
    constexpr float kInset = 0.375f;
    const auto at = [](const TexelSpan& span, int size, float pixels) {
        return span.from + (span.to - span.from) * pixels / static_cast<float>(size);
    };
    const float u0 = at(across, w, kInset) / static_cast<float>(texW);
    const float u1 = at(across, w, static_cast<float>(w) - kInset) / static_cast<float>(texW);
    const float v0 = at(down, h, kInset) / static_cast<float>(texH);
    const float v1 = at(down, h, static_cast<float>(h) - kInset) / static_cast<float>(texH);
    const SDL_Color tint{color.r, color.g, color.b, alpha};
    const float left = dst.x + kInset, right = dst.x + dst.w - kInset;
    const float top = dst.y + kInset, bottom = dst.y + dst.h - kInset;
    const SDL_Vertex corners[4] = {{SDL_FPoint{left, top}, tint, SDL_FPoint{u0, v0}},
                                   {SDL_FPoint{right, top}, tint, SDL_FPoint{u1, v0}},
                                   {SDL_FPoint{right, bottom}, tint, SDL_FPoint{u1, v1}},
                                   {SDL_FPoint{left, bottom}, tint, SDL_FPoint{u0, v1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    return SDL_RenderGeometry(renderer_, texture, corners, 4, indices, 6) == 0;
}

void SdlRenderer::drawColorRect(const AffineTransform& world, const Rect& rectInNode, Color4B color) {
    settleKept();
    if (color.a == 0 || rectInNode.size.width <= 0 || rectInNode.size.height <= 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    const float H = static_cast<float>(height_);
    if (std::fabs(world.b) < kAxisEpsilon && std::fabs(world.c) < kAxisEpsilon) {
        const Rect r = world.apply(rectInNode);
        const SDL_FRect dst{r.getMinX(), H - r.getMaxY(), r.size.width, r.size.height};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // A turned colour rectangle (rare): two triangles.
    const Point corners[4] = {world.apply(Point{rectInNode.getMinX(), rectInNode.getMinY()}),
                              world.apply(Point{rectInNode.getMaxX(), rectInNode.getMinY()}),
                              world.apply(Point{rectInNode.getMaxX(), rectInNode.getMaxY()}),
                              world.apply(Point{rectInNode.getMinX(), rectInNode.getMaxY()})};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = SDL_Vertex{SDL_FPoint{corners[i].x, H - corners[i].y},
                          SDL_Color{color.r, color.g, color.b, color.a}, SDL_FPoint{0, 0}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    settleKept();
    // Whole pixels that the rectangle covers, in SDL coordinates.
    const int x0 = static_cast<int>(std::floor(worldRect.getMinX()));
    const int x1 = static_cast<int>(std::ceil(worldRect.getMaxX()));
    const int top = static_cast<int>(std::floor(static_cast<float>(height_) - worldRect.getMaxY()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(height_) - worldRect.getMinY()));
    ClipRect c{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    if (!clips_.empty()) {
        const ClipRect& p = clips_.back();
        const int nx0 = std::max(c.x, p.x), ny0 = std::max(c.y, p.y);
        const int nx1 = std::min(c.x + c.w, p.x + p.w), ny1 = std::min(c.y + c.h, p.y + p.h);
        c = ClipRect{nx0, ny0, std::max(0, nx1 - nx0), std::max(0, ny1 - ny0)};
    }
    clips_.push_back(c);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        FW_LOGD("RENDER", "popClip without pushClip, ignored");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip is skipped by the draw calls themselves (SDL treats an
    // empty clip rectangle unevenly across renderers).
    const ClipRect& c = clips_.back();
    if (c.w <= 0 || c.h <= 0) return;
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

// [SECTION] kept pictures

namespace {

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

bool SdlRenderer::canKeep() const {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return sx == 1 && sy == 1 && w == width_ && h == height_;
}

bool SdlRenderer::KeptPart::sameAs(const KeptPart& o) const {
    return content == o.content && version == o.version && sameTransform(world, o.world);
}

void SdlRenderer::drawKept(const void* content, std::uint64_t version, const AffineTransform& world,
                           Painter paint) {
    // Drawn onto the clear colour alone, the picture is the frame as it would
    // be; anything under a part or a clip would make it differ.
    if (paintingKept_ || !keptStart_ || !keeping_ || !clips_.empty() || !canKeep()) {
        settleKept();
        paint(content, *this);
        return;
    }
    waiting_.push_back(KeptPart{content, version, world, paint});
}

void SdlRenderer::finishFrame() {
    settleKept();
}

void SdlRenderer::settleKept() {
    if (paintingKept_ || !keptStart_) return;
    keptStart_ = false;
    if (waiting_.empty()) {
        clearNow();
        return;
    }
    bool current = keptTexture_ && keptClear_ == clear_ && keptParts_.size() == waiting_.size();
    for (std::size_t i = 0; current && i < waiting_.size(); ++i) current = waiting_[i].sameAs(keptParts_[i]);
    if (!current && !keptTexture_) {
        keptTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (keptTexture_) {
            SDL_SetTextureBlendMode(keptTexture_, SDL_BLENDMODE_NONE);
        } else {
            FW_LOGD("RENDER", "cannot make a %dx%d picture to keep (%s)", width_, height_, SDL_GetError());
            clearNow();
            keeping_ = false;
            paintingKept_ = true;
            for (const KeptPart& part : waiting_) part.paint(part.content, *this);
            paintingKept_ = false;
            waiting_.clear();
            return;
        }
    }
    if (!current) {
        // Back to the frame's own target afterwards: the window, or the
        // texture a window keeps its frames in.
        SDL_Texture* frameTarget = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, keptTexture_);
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_);
        paintingKept_ = true;
        for (const KeptPart& part : waiting_) part.paint(part.content, *this);
        paintingKept_ = false;
        SDL_SetRenderTarget(renderer_, frameTarget);
        keptParts_ = waiting_;
        keptClear_ = clear_;
        ++keptRedraws_;
    } else {
        ++keptCopies_;
    }
    waiting_.clear();
    // Copied without blending over the whole target: no clear needed.
    clearPending_ = false;
    SDL_RenderCopy(renderer_, keptTexture_, nullptr, nullptr);
}

}  // namespace fw
