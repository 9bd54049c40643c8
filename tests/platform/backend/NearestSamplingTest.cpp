// Nearest-texel scaling on a GPU renderer picks the software renderer's
// texels: the model of the software renderer checked against SDL's own, the
// GPU spans checked against the model, and (under a display with OpenGL) a
// window's picture checked against the offscreen one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/app/Director.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/NearestSampling.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"

namespace fw {
namespace {

// Copies that matter: the battle map's 32-pixel tiles at its zoom (55 or
// 56 pixels), small sprites grown and shrunk, one texel stretched wide.
struct ScaleCase {
    int srcStart, srcSize, dstSize;
};
constexpr ScaleCase kCases[] = {{0, 32, 55}, {32, 32, 56}, {96, 32, 54}, {5, 10, 17},  {0, 7, 3},
                                {3, 64, 65}, {0, 40, 69}, {0, 1, 300},  {12, 90, 47}, {0, 30, 121}};

// The texel a GPU picks at pixel i's centre on a span, in single precision
// as a shader interpolates it.
int gpuTexel(const TexelSpan& span, int dstSize, int i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(dstSize);
    return static_cast<int>(std::floor(span.from + (span.to - span.from) * t));
}

TEST(NearestSampling, TheSpanPicksTheSoftwareTexelAtEveryPixelBothWays) {
    for (const ScaleCase& c : kCases) {
        for (bool mirrored : {false, true}) {
            const TexelSpan span = softwareSpan(c.srcStart, c.srcSize, c.dstSize, 0, c.dstSize, mirrored);
            EXPECT_GT(span.margin, 1e-4f) << c.srcSize << " -> " << c.dstSize;
            for (int i = 0; i < c.dstSize; ++i) {
                const int shown = mirrored ? c.dstSize - 1 - i : i;
                ASSERT_EQ(gpuTexel(span, c.dstSize, i), softwareTexel(c.srcStart, c.srcSize, c.dstSize, shown))
                    << c.srcSize << " -> " << c.dstSize << (mirrored ? " mirrored" : "") << ", pixel " << i;
            }
        }
    }
}

TEST(NearestSampling, TheExactLineWouldPickAnotherTexelWhereTheStepIsTruncated) {
    // Why the span is needed: a 32-texel tile 55 pixels wide, sampled on the
    // exact line, shows texel 16 at pixel 27 where the software shows 15.
    EXPECT_EQ(softwareTexel(0, 32, 55, 27), 15);
    EXPECT_EQ(static_cast<int>(std::floor((27 + 0.5) * 32 / 55)), 16);
}

TEST(NearestSampling, OnlyTheShownPixelsBoundTheMargin) {
    // A copy reaching far past the target: the margin is taken over the
    // shown part alone, which keeps it wide.
    const TexelSpan whole = softwareSpan(0, 16, 16000, 0, 16000, false);
    const TexelSpan shown = softwareSpan(0, 16, 16000, 7000, 7800, false);
    EXPECT_GE(shown.margin, whole.margin);
    for (int i = 7000; i < 7800; ++i) ASSERT_EQ(gpuTexel(shown, 16000, i), softwareTexel(0, 16, 16000, i)) << i;
}

// A texture whose texels are all different: column x, row y is (x*7, y*7, 200).
Texture2D* ramp(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 7), p[2] = 200, p[3] = 255;
        }
    }
    return Texture2D::createWithRGBA(w, h, std::move(rgba));
}

constexpr int kSceneW = 200;
constexpr int kSceneH = 120;

// Draws a 32x32 ramp scaled to 55 x 56 pixels (mirrored across when asked)
// at (10, 10) with nearest sampling, and reads the picture.
RgbaImage drawRamp(SdlRenderer& renderer, bool mirrored) {
    Texture2D* tex = ramp(32, 32);
    tex->retain();
    renderer.beginFrame(Color4B{0, 0, 0, 255});
    const AffineTransform world{55.0f / 32, 0, 0, 56.0f / 32, 10, 10};
    renderer.drawTexture(tex, Rect(0, 0, 32, 32), false, world, Rect(0, 0, 32, 32), mirrored, false, colors::white,
                         255);
    RgbaImage image;
    EXPECT_TRUE(renderer.readPixels(image));
    tex->release();
    return image;
}

class NearestScaling : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
        Director::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kSceneW, kSceneH));
    }
    void TearDown() override {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, nullptr, SDL_HINT_OVERRIDE);
        Director::getInstance()->reset();
    }
};

TEST_F(NearestScaling, TheModelIsWhatSdlsSoftwareRendererShows) {
    auto renderer = SdlRenderer::createOffscreen(kSceneW, kSceneH);
    ASSERT_TRUE(renderer);
    for (bool mirrored : {false, true}) {
        const RgbaImage image = drawRamp(*renderer, mirrored);
        // Destination rows top-down: design y 10..66 is SDL rows 54..109.
        for (int row = 0; row < 56; ++row) {
            for (int col = 0; col < 55; ++col) {
                const RgbaImage::Pixel p = image.at(10 + col, kSceneH - 66 + row);
                const int tx = softwareTexel(0, 32, 55, mirrored ? 54 - col : col);
                const int ty = softwareTexel(0, 32, 56, row);
                ASSERT_EQ(p.r, tx * 7) << "column " << col << (mirrored ? " mirrored" : "");
                ASSERT_EQ(p.g, ty * 7) << "row " << row;
            }
        }
    }
}

TEST_F(NearestScaling, AnOpenGlWindowShowsTheOffscreenPicture) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("nearest", 0, 0, kSceneW, kSceneH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
    SDL_Renderer* gl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, nullptr, SDL_HINT_OVERRIDE);
    if (!gl) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL renderer on this display: " << SDL_GetError();
    }
    {
        auto onWindow = SdlRenderer::createForWindow(gl, Size(kSceneW, kSceneH));
        auto offscreen = SdlRenderer::createOffscreen(kSceneW, kSceneH);
        ASSERT_TRUE(offscreen);
        for (bool mirrored : {false, true}) {
            const RgbaImage a = drawRamp(*onWindow, mirrored), b = drawRamp(*offscreen, mirrored);
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            int differing = 0;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x) {
                    const RgbaImage::Pixel p = a.at(x, y), q = b.at(x, y);
                    if (p.r != q.r || p.g != q.g || p.b != q.b) ++differing;
                }
            }
            EXPECT_EQ(differing, 0) << (mirrored ? "mirrored" : "upright");
        }
    }
    SDL_DestroyRenderer(gl);
    SDL_DestroyWindow(window);
    // The video subsystem stays up: quitting it unloads the GL driver, and
    // what the driver keeps could then not be told apart from the game's
    // own leaks by the leak checker's suppressions (kept by library). The
    // test program ends after this test (CTest runs each on its own).
}

}  // namespace
}  // namespace fw
