/*
 * Serves draws from textures that already hold the scaled pixels. get() looks a key up and on a
 * miss has makeRoom() free space, then make() renders the source into a temporary target, reads it
 * back, trims it and uploads the result, which draw() copies piece by piece. The entries own the
 * textures and the Ready handed out only borrows them, so it must not outlive its entry. bytes_
 * has to change with every insertion and removal, and frame_ decides which entries may be evicted.
 * Textures belong to their renderer, so clear() must come before that is destroyed.
 */
#include "platform/backend/sdl/SdlScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/Log.h"

namespace fw {

std::size_t SdlScaledCopies::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
    // The multiplication between fields makes their order count, so swapped width and height hash
    // differently. The unsigned cast keeps a negative value from sign-extending over the upper
    // half.
    for (const int v : {k.srcX, k.srcY, k.srcW, k.srcH, k.dstW, k.dstH, k.flip})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    // Multiplying carries only upwards; the shift brings the high bits back down for a table that
    // picks buckets by the low ones.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

namespace {

void destroy(const SdlScaledCopies::Ready& ready) {
    if (ready.texture) SDL_DestroyTexture(ready.texture);
    if (ready.core) SDL_DestroyTexture(ready.core);
}

// A core smaller than this is not worth the extra copies.
constexpr long kMinCorePixels = 1024;

// The largest rectangle of opaque pixels in the w x h picture at `pixels`
// (ARGB, `pitch` pixels a row): the widest of the rectangles that rise from
// each row over the columns' runs of opaque pixels ending there.
void largestOpaqueRect(const std::uint32_t* pixels, int pitch, int w, int h, int& bestX, int& bestY,
                       int& bestW, int& bestH) {
    std::vector<int> run(static_cast<std::size_t>(w) + 1, 0);
    std::vector<int> stack;
    long best = 0;
    bestX = bestY = bestW = bestH = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        // After this, run[x] is the number of opaque pixels in column x that end at row y without
        // a gap.
        for (int x = 0; x < w; ++x) run[x] = (row[x] >> 24) == 0xFF ? run[x] + 1 : 0;
        stack.clear();
        // The stack holds columns whose runs strictly increase from bottom to top. The extra step
        // at x == w has height 0 and so empties it. With runs 2, 3, 3, column 1 closes with area
        // 3, column 2 reaches back to x = 1 for area 6, and column 0 then gives 2 * 3 = 6, which
        // doesn't replace it.
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[x] : 0;
            while (!stack.empty() && run[stack.back()] >= height) {
                const int top = run[stack.back()];
                stack.pop_back();
                // The column left on top is the nearest lower one to the left, so the rectangle
                // can start just after it.
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(top) * (x - left);
                if (area > best) {
                    best = area;
                    bestX = left, bestY = y - top + 1, bestW = x - left, bestH = top;
                }
            }
            if (x < w) stack.push_back(x);
        }
    }
}

}  // namespace

void SdlScaledCopies::draw(SDL_Renderer* renderer, const Ready& ready, float x, float y, std::uint8_t alpha) {
    const float left = x + static_cast<float>(ready.x), top = y + static_cast<float>(ready.y);
    auto copy = [&](SDL_Texture* texture, int sx, int sy, int sw, int sh) {
        // Skips the empty strips where the core touches an edge, and also a blank Ready, whose
        // size is 0 and whose texture is null.
        if (sw <= 0 || sh <= 0) return;
        const SDL_Rect src{sx, sy, sw, sh};
        const SDL_FRect dst{left + static_cast<float>(sx), top + static_cast<float>(sy), static_cast<float>(sw),
                            static_cast<float>(sh)};
        SDL_RenderCopyF(renderer, texture, &src, &dst);
    };
    // The core is copied without blending and get() never sets its alpha, so a faded draw must
    // blend the whole texture, which still contains the core's pixels.
    if (!ready.core || alpha != 255) {
        copy(ready.texture, 0, 0, ready.w, ready.h);
        return;
    }
    // The blended band above the core, beside it, below it; then the core.
    const int cx = ready.coreX, cy = ready.coreY, cw = ready.coreW, ch = ready.coreH;
    // The four strips and the core meet without overlapping, so nothing is blended twice. A 60x50
    // core at (20, 10) in a 100x80 picture leaves 100x10 above, 20x50 on either side and 100x20
    // below.
    copy(ready.texture, 0, 0, ready.w, cy);
    copy(ready.texture, 0, cy, cx, ch);
    copy(ready.texture, cx + cw, cy, ready.w - cx - cw, ch);
    copy(ready.texture, 0, cy + ch, ready.w, ready.h - cy - ch);
    const SDL_Rect src{0, 0, cw, ch};
    const SDL_FRect dst{left + static_cast<float>(cx), top + static_cast<float>(cy), static_cast<float>(cw),
                        static_cast<float>(ch)};
    SDL_RenderCopyF(renderer, ready.core, &src, &dst);
}

SdlScaledCopies::~SdlScaledCopies() {
    clear();
}

void SdlScaledCopies::clear() {
    for (auto& [key, entry] : entries_)
        destroy(entry.ready);
    entries_.clear();
    bytes_ = 0;
}

void SdlScaledCopies::dropTexture(std::uint64_t serial) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.texture != serial) {
            ++it;
            continue;
        }
        destroy(it->second.ready);
        bytes_ -= it->second.bytes;
        it = entries_.erase(it);
    }
}

bool SdlScaledCopies::makeRoom(std::size_t bytes) {
    // Refusing here evicts nothing for a picture that could never fit, and keeps the subtraction
    // for the target below from wrapping.
    if (bytes > budget_) return false;
    if (bytes_ + bytes <= budget_) return true;
    if (fullFrame_ == frame_) return false;  // this frame already found nothing to let go
    // Let go of the pictures drawn longest ago, down to three quarters of the
    // budget, so that the next few new ones need no sweep of their own.
    std::vector<std::pair<std::uint64_t, Key>> old;
    // Entries of the current frame are left out, because handles given out in this frame may still
    // be in use.
    for (const auto& [key, entry] : entries_)
        if (entry.lastFrame < frame_) old.emplace_back(entry.lastFrame, key);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With a budget of 100, a request for 10 sweeps down to 75, but one for 40 must go down to 60.
    const std::size_t target = std::min(budget_ - bytes, budget_ / 4 * 3);
    for (const auto& [frame, key] : old) {
        if (bytes_ <= target) break;
        const auto it = entries_.find(key);
        destroy(it->second.ready);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    if (bytes_ + bytes <= budget_) return true;
    fullFrame_ = frame_;
    return false;
}

bool SdlScaledCopies::make(SDL_Renderer* renderer, SDL_Texture* source, const Key& key, Ready& ready) {
    SDL_Texture* scaled =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.dstW, key.dstH);
    if (!scaled) return false;
    // The caller may itself be drawing into a texture, so its target is remembered and put back on
    // success and failure alike.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, scaled) != 0) {
        SDL_DestroyTexture(scaled);
        return false;
    }
    // The source's own pixels, alpha included: drawn without blending or
    // modulation onto transparency, the copy blends later as the source
    // would have.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, alpha = 255;
    // The source is also used for plain draws, so its state is saved here and restored after the
    // read-back, even when a step failed.
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &alpha);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const SDL_Rect src{key.srcX, key.srcY, key.srcW, key.srcH};
    const SDL_Rect dst{0, 0, key.dstW, key.dstH};
    bool ok = (key.flip ? SDL_RenderCopyEx(renderer, source, &src, &dst, 0.0, nullptr,
                                           static_cast<SDL_RendererFlip>(key.flip))
                        : SDL_RenderCopy(renderer, source, &src, &dst)) == 0;
    scratch_.resize(static_cast<std::size_t>(key.dstW) * static_cast<std::size_t>(key.dstH));
    // Reads from the current target, so it must run before the target is switched back.
    ok = ok && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), key.dstW * 4) == 0;
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, alpha);
    SDL_SetRenderTarget(renderer, target);
    SDL_DestroyTexture(scaled);
    if (!ok) {
        FW_LOGD("RENDER", "cannot prepare a %dx%d picture (%s)", key.dstW, key.dstH, SDL_GetError());
        return false;
    }
    // The box of the pixels that show.
    int x0 = key.dstW, x1 = -1, y0 = key.dstH, y1 = -1;
    for (int y = 0; y < key.dstH; ++y) {
        const std::uint32_t* row = scratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(key.dstW);
        int first = 0;
        while (first < key.dstW && (row[first] >> 24) == 0) ++first;
        if (first == key.dstW) continue;
        // The row is known to have a visible pixel, so this scan stops at `first` at the latest.
        int last = key.dstW - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    ready = Ready{};
    if (x1 < 0) return true;  // wholly transparent: nothing to copy
    ready.x = x0, ready.y = y0, ready.w = x1 - x0 + 1, ready.h = y1 - y0 + 1;
    ready.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ready.w, ready.h);
    if (!ready.texture) return false;
    // Points at the box's corner inside the full picture, so the uploads below keep the full row
    // length as their pitch.
    const std::uint32_t* first = scratch_.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(key.dstW) + x0;
    SDL_UpdateTexture(ready.texture, nullptr, first, key.dstW * 4);
    SDL_SetTextureBlendMode(ready.texture, SDL_BLENDMODE_BLEND);
    int cx = 0, cy = 0, cw = 0, ch = 0;
    largestOpaqueRect(first, key.dstW, ready.w, ready.h, cx, cy, cw, ch);
    const long corePixels = static_cast<long>(cw) * ch;
    // The core must also cover at least a quarter of the box: a 100x100 box needs 2500 pixels,
    // while for a 40x40 box the minimum of 1024 decides.
    if (corePixels >= kMinCorePixels && corePixels * 4 >= static_cast<long>(ready.w) * ready.h) {
        ready.core = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, cw, ch);
        // Without a core texture the picture is still usable; the core size stays 0 and draw()
        // blends everything.
        if (ready.core) {
            SDL_UpdateTexture(ready.core, nullptr, first + static_cast<std::size_t>(cy) * static_cast<std::size_t>(key.dstW) + cx,
                              key.dstW * 4);
            SDL_SetTextureBlendMode(ready.core, SDL_BLENDMODE_NONE);
            ready.coreX = cx, ready.coreY = cy, ready.coreW = cw, ready.coreH = ch;
        }
    }
    return true;
}

bool SdlScaledCopies::get(SDL_Renderer* renderer, SDL_Texture* source, const Key& key, std::uint8_t r,
                          std::uint8_t g, std::uint8_t b, std::uint8_t alpha, Ready& ready) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const std::size_t bytes = static_cast<std::size_t>(key.dstW) * static_cast<std::size_t>(key.dstH) * 4;
        // A refusal for lack of room stores nothing, so a later frame can try again, unlike a
        // failed make().
        if (!makeRoom(bytes)) return false;
        Entry entry;
        // A picture that cannot be made is remembered as such (drawn the
        // plain way from then on).
        entry.made = make(renderer, source, key, entry.ready);
        // Counts the trimmed picture plus the core, and is kept so that removal subtracts exactly
        // what was added.
        entry.bytes = (static_cast<std::size_t>(entry.ready.w) * static_cast<std::size_t>(entry.ready.h) +
                       static_cast<std::size_t>(entry.ready.coreW) * static_cast<std::size_t>(entry.ready.coreH)) *
                      4;
        it = entries_.emplace(key, entry).first;
        bytes_ += entry.bytes;
        ++made_;
    }
    Entry& entry = it->second;
    // Stamped for failed and blank entries too, which keeps them from being swept and made again
    // while still asked for.
    entry.lastFrame = frame_;
    if (!entry.made) return false;
    ready = entry.ready;
    if (!ready.texture) return true;
    // A new entry's recorded 255s match SDL's default modulation, so SDL is called only when a
    // value differs from the last one set.
    if (entry.r != r || entry.g != g || entry.b != b) {
        SDL_SetTextureColorMod(ready.texture, r, g, b);
        if (ready.core) SDL_SetTextureColorMod(ready.core, r, g, b);
        entry.r = r, entry.g = g, entry.b = b;
    }
    // The core is left alone because draw() uses it only at alpha 255.
    if (entry.alpha != alpha) {
        SDL_SetTextureAlphaMod(ready.texture, alpha);
        entry.alpha = alpha;
    }
    return true;
}

}  // namespace fw
