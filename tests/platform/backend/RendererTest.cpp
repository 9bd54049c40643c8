// Offscreen rendering of small fixture scenes, checked at the pixels that
// matter (never whole-frame image comparisons).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/app/Director.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Label.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TextureCache.h"
#include "platform/scene/TiledMap.h"
#include "platform/tmx/TmxMapInfo.h"
#include "platform/ui/ScrollView.h"
#include "support/TestSupport.h"

namespace fw {
namespace {

constexpr int kW = 200;
constexpr int kH = 120;

using Px = RgbaImage::Pixel;

// A texture of w x h pixels, each given by fn(x, y) with y from the top row.
template <class Fn>
Texture2D* makeTexture(int w, int h, Fn fn) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = fn(x, y);
            std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture2D::createWithRGBA(w, h, std::move(rgba));
}

Texture2D* solid(int w, int h, Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kW, kH));
        renderer_ = SdlRenderer::createOffscreen(kW, kH);
        ASSERT_TRUE(renderer_);
        root_ = Node::create();
        root_->retain();
    }
    void TearDown() override {
        root_->release();
        renderer_.reset();
        AutoreleasePool::drainCurrent();
        Director::getInstance()->reset();
    }

    // Draws the root on black and reads the picture back.
    void render() {
        renderer_->beginFrame(Color4B{0, 0, 0, 255});
        root_->visit(*renderer_);
        ASSERT_TRUE(renderer_->readPixels(image_));
    }
    // The pixel at design point (x, y): origin lower-left, as nodes see it.
    [[nodiscard]] Px at(int x, int y) const { return image_.at(x, kH - 1 - y); }

    Sprite* addSprite(Texture2D* tex, float x, float y, int z = 0) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(x, y);
        root_->addChild(s, z);
        return s;
    }

    std::unique_ptr<SdlRenderer> renderer_;
    Node* root_ = nullptr;
    RgbaImage image_;
};

::testing::AssertionResult isColor(Px p, Color4B c, int tolerance = 2) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(p.r) << "," << int(p.g) << "," << int(p.b) << ") is not (" << int(c.r) << ","
           << int(c.g) << "," << int(c.b) << ")";
}

constexpr Color4B kBlack{0, 0, 0, 255};

// A map of one tile layer "ground" of columns x rows 10-pixel tiles (`csv`
// gids) from the sheet tiles.png of `sheetWidth` x 10 pixels in `dir`.
TiledMap* tileMapOf(const swtest::TempDir& dir, int columns, int rows, int sheetWidth,
                    const std::string& csv) {
    const std::string w = std::to_string(columns), h = std::to_string(rows);
    const std::string xml =
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + w + "\" height=\"" + h +
        "\" tilewidth=\"10\" tileheight=\"10\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"10\" "
        "tileheight=\"10\"><image source=\"tiles.png\" width=\"" +
        std::to_string(sheetWidth) + "\" height=\"10\"/></tileset><layer name=\"ground\" width=\"" + w +
        "\" height=\"" + h + "\"><data encoding=\"csv\">" + csv + "</data></layer></map>";
    TmxMapInfo* info = TmxMapInfo::createWithXml(xml.data(), xml.size(), dir.path() + "/");
    return info ? TiledMap::createWithMapInfo(info) : nullptr;
}

TEST_F(RendererTest, SpriteFillsExactlyItsRectangle) {
    // 20 x 10 centred on (100, 60): covers x 90..109, y 55..64.
    addSprite(solid(20, 10, kRed), 100, 60);
    render();
    EXPECT_TRUE(isColor(at(100, 60), kRed));
    EXPECT_TRUE(isColor(at(90, 55), kRed)) << "lower-left corner pixel";
    EXPECT_TRUE(isColor(at(109, 64), kRed)) << "upper-right corner pixel";
    for (auto [x, y] : {std::pair{89, 60}, {110, 60}, {100, 54}, {100, 65}}) {
        EXPECT_TRUE(isColor(at(x, y), kBlack)) << "outside at " << x << "," << y;
    }
}

TEST_F(RendererTest, TransformsPlaceAndScaleTheQuad) {
    // Anchor at the lower-left, scaled 2x: covers x 10..29, y 20..39.
    Sprite* s = addSprite(solid(10, 10, kGreen), 10, 20);
    s->setAnchorPoint(Point(0, 0));
    s->setScale(2);
    // A parent moved by (100, 0) carries its child along.
    Node* group = Node::create();
    group->setPosition(100, 0);
    root_->addChild(group);
    Sprite* child = Sprite::createWithTexture(solid(4, 4, kBlue));
    child->setPosition(10, 10);
    group->addChild(child);
    render();
    EXPECT_TRUE(isColor(at(11, 21), kGreen));
    EXPECT_TRUE(isColor(at(28, 38), kGreen));
    EXPECT_TRUE(isColor(at(31, 30), kBlack));
    EXPECT_TRUE(isColor(at(110, 10), kBlue));
    EXPECT_TRUE(isColor(at(10, 10), kBlack));
}

TEST_F(RendererTest, HigherZWinsWhereSpritesOverlap) {
    struct Case {
        int redZ, blueZ;
        Color4B expected;
    };
    for (const Case& c : {Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{-1, -2, kRed}, Case{0, 0, kBlue}}) {
        root_->removeAllChildren();
        addSprite(solid(20, 20, kRed), 90, 60, c.redZ);
        addSprite(solid(20, 20, kBlue), 100, 60, c.blueZ);  // added later: wins ties
        render();
        EXPECT_TRUE(isColor(at(95, 60), c.expected)) << "red z " << c.redZ << ", blue z " << c.blueZ;
        EXPECT_TRUE(isColor(at(85, 60), kRed));
        EXPECT_TRUE(isColor(at(105, 60), kBlue));
    }
}

TEST_F(RendererTest, OpacityAndColourBlend) {
    LayerColor* back = LayerColor::create(kBlue, kW, kH);
    root_->addChild(back, -1);
    Sprite* half = addSprite(solid(20, 20, kWhite), 50, 60);
    half->setOpacity(128);
    Sprite* tinted = addSprite(solid(20, 20, kWhite), 150, 60);
    tinted->setColor(Color3B{255, 0, 0});
    render();
    EXPECT_TRUE(isColor(at(50, 60), Color4B{128, 128, 255, 255}, 3)) << "half white over blue";
    EXPECT_TRUE(isColor(at(150, 60), kRed)) << "white tinted red";
    EXPECT_TRUE(isColor(at(100, 100), kBlue)) << "the colour layer fills the rest";
}

// Left half red, right half green: 20 x 10.
Texture2D* leftRedRightGreen() {
    return makeTexture(20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; });
}

TEST_F(RendererTest, FlipsMirrorThePicture) {
    Sprite* plain = addSprite(leftRedRightGreen(), 50, 60);
    Sprite* flipped = addSprite(leftRedRightGreen(), 100, 60);
    flipped->setFlipX(true);
    Sprite* mirrored = addSprite(leftRedRightGreen(), 150, 60);
    mirrored->setScaleX(-1);  // a negative scale mirrors too
    (void)plain;
    render();
    EXPECT_TRUE(isColor(at(45, 60), kRed));
    EXPECT_TRUE(isColor(at(55, 60), kGreen));
    EXPECT_TRUE(isColor(at(95, 60), kGreen));
    EXPECT_TRUE(isColor(at(105, 60), kRed));
    EXPECT_TRUE(isColor(at(145, 60), kGreen));
    EXPECT_TRUE(isColor(at(155, 60), kRed));
}

TEST_F(RendererTest, RotatedSheetFramesAndRotatedNodesShowUpright) {
    // The 20 x 10 picture stored turned clockwise in a 10 x 20 sheet: its
    // left (red) half is on top.
    Texture2D* sheet = makeTexture(10, 20, [](int, int y) { return y < 10 ? kRed : kGreen; });
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(sheet, Rect(0, 0, 20, 10), true, Point(), Size(20, 10));
    Sprite* upright = Sprite::createWithSpriteFrame(frame);
    upright->setPosition(50, 60);
    root_->addChild(upright);
    Sprite* flipped = Sprite::createWithSpriteFrame(frame);
    flipped->setPosition(100, 60);
    flipped->setFlipX(true);
    root_->addChild(flipped);
    // An upright sprite turned 90 degrees clockwise: its left half on top.
    Sprite* turned = addSprite(leftRedRightGreen(), 150, 60);
    turned->setRotation(90);
    render();
    EXPECT_TRUE(isColor(at(44, 60), kRed));
    EXPECT_TRUE(isColor(at(56, 60), kGreen));
    EXPECT_TRUE(isColor(at(50, 66), kBlack)) << "the frame is 10 high once turned back";
    EXPECT_TRUE(isColor(at(94, 60), kGreen));
    EXPECT_TRUE(isColor(at(106, 60), kRed));
    EXPECT_TRUE(isColor(at(150, 66), kRed));
    EXPECT_TRUE(isColor(at(150, 54), kGreen));
    EXPECT_TRUE(isColor(at(144, 60), kBlack)) << "the turned sprite is 10 wide";
}

TEST_F(RendererTest, ScrollViewClipsItsChildren) {
    // A 60 x 40 view at (20, 20); its container holds a sprite that reaches
    // beyond the view on the right.
    ScrollView* view = ScrollView::create(Size(60, 40));
    view->setPosition(20, 20);
    root_->addChild(view);
    Sprite* wide = Sprite::createWithTexture(solid(100, 20, kRed));
    wide->setAnchorPoint(Point(0, 0));
    wide->setPosition(10, 10);  // x 30..129, y 30..49 in the world
    view->getContainer()->addChild(wide);
    addSprite(solid(10, 10, kBlue), 150, 40);  // outside the view: not clipped
    render();
    EXPECT_TRUE(isColor(at(40, 40), kRed));
    EXPECT_TRUE(isColor(at(79, 40), kRed)) << "last column inside the view";
    EXPECT_TRUE(isColor(at(80, 40), kBlack)) << "clipped at the view's right edge";
    EXPECT_TRUE(isColor(at(120, 40), kBlack));
    EXPECT_TRUE(isColor(at(150, 40), kBlue)) << "the clip ends with the view";
}

TEST_F(RendererTest, LabelDrawsInsideItsDimensionsOnly) {
    LabelTTF* label = LabelTTF::create("Wg Wg Wg Wg Wg Wg", "Arial", 20, Size(80, 50), TextAlignment::Left);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(40, 30);  // box x 40..119, y 30..79
    root_->addChild(label);
    render();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool lit = at(x, y).r > 40;
            const bool in = x >= 40 && x < 120 && y >= 30 && y < 80;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100) << "the text is drawn";
    EXPECT_EQ(outside, 0) << "nothing outside the label's dimensions";
}

TEST_F(RendererTest, ProgressBarFillsFromTheNamedSide) {
    struct Case {
        Point midpoint;
        int litFrom, litTo;  // x range of the 100-pixel bar that is filled
    };
    for (const Case& c : {Case{Point(0, 0), 0, 30}, Case{Point(1, 0), 70, 100}}) {
        root_->removeAllChildren();
        ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solid(100, 10, kWhite)));
        bar->setType(ProgressTimerType::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(Point(1, 0));
        bar->setPercentage(30);
        bar->setAnchorPoint(Point(0, 0));
        bar->setPosition(50, 50);
        root_->addChild(bar);
        render();
        for (int x = 0; x < 100; ++x) {
            const bool lit = at(50 + x, 55).r > 128;
            const bool expected = x >= c.litFrom && x < c.litTo;
            EXPECT_EQ(lit, expected) << "midpoint x " << c.midpoint.x << ", column " << x;
        }
    }
}

TEST_F(RendererTest, TileLayersDrawRowsFromTheTop) {
    // Tileset: tile 1 red, tile 2 green (10-pixel tiles side by side).
    swtest::TempDir dir;
    RgbaImage sheet{20, 10, {}};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            sheet.pixels.insert(sheet.pixels.end(),
                                {std::uint8_t(x < 10 ? 255 : 0), std::uint8_t(x < 10 ? 0 : 255), 0, 255});
    }
    ASSERT_TRUE(writePng(dir.file("tiles.png"), sheet));
    const std::string xml =
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"10\" "
        "tileheight=\"10\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"10\" tileheight=\"10\"><image source=\"tiles.png\" "
        "width=\"20\" height=\"10\"/></tileset>"
        "<layer name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,2,0</data></layer></map>";
    TmxMapInfo* info = TmxMapInfo::createWithXml(xml.data(), xml.size(), dir.path() + "/");
    ASSERT_TRUE(info);
    TiledMap* map = TiledMap::createWithMapInfo(info);
    ASSERT_TRUE(map);
    map->setPosition(50, 30);
    root_->addChild(map);
    render();
    EXPECT_TRUE(isColor(at(55, 45), kRed)) << "row 0 is the top row";
    EXPECT_TRUE(isColor(at(65, 45), kGreen));
    EXPECT_TRUE(isColor(at(55, 35), kGreen));
    EXPECT_TRUE(isColor(at(65, 35), kBlack)) << "gid 0 is an empty cell";
    EXPECT_TRUE(isColor(at(75, 45), kBlack));
    TextureCache::getInstance()->reset();
}

TEST_F(RendererTest, AdjacentTilesMeetWithoutGapsAtFractionalScales) {
    // Two 8 x 8 grids of touching 10-pixel tiles, both scaled 0.68 at
    // fractional positions so that edges fall between pixels (some on a half
    // pixel): a tile layer (one transform, tiles at offsets) and separate
    // sprites (one transform each). Neighbours must share every edge.
    constexpr int kCells = 8;
    constexpr float kScale = 0.68f, kSpan = kCells * 10 * kScale;
    swtest::TempDir dir;
    RgbaImage sheet{20, 10, {}};  // tile 1 white, tile 2 red
    for (int i = 0; i < 200; ++i) {
        const bool red = i % 20 >= 10;
        sheet.pixels.insert(sheet.pixels.end(),
                            {255, std::uint8_t(red ? 0 : 255), std::uint8_t(red ? 0 : 255), 255});
    }
    ASSERT_TRUE(writePng(dir.file("tiles.png"), sheet));
    std::string csv;
    for (int i = 0; i < kCells * kCells; ++i)
        csv += std::string(i ? "," : "") + ((i + i / kCells) % 2 ? "2" : "1");
    TiledMap* map = tileMapOf(dir, kCells, kCells, 20, csv);
    ASSERT_TRUE(map);
    map->setScale(kScale);
    const Point origins[] = {{110.3f, 30.6f}, {20.3f, 30.6f}};  // tile layer, sprites
    map->setPosition(origins[0]);
    root_->addChild(map);
    Node* sprites = Node::create();
    sprites->setScale(kScale);
    sprites->setPosition(origins[1]);
    root_->addChild(sprites);
    for (int i = 0; i < kCells * kCells; ++i) {
        Sprite* tile = Sprite::createWithTexture(solid(10, 10, (i + i / kCells) % 2 ? kRed : kWhite));
        tile->setAnchorPoint(Point(0, 0));
        tile->setPosition(float(i % kCells * 10), float(i / kCells * 10));
        sprites->addChild(tile);
    }
    render();
    for (const Point& o : origins) {
        int gaps = 0;  // background pixels wholly inside the grid's outline
        for (int y = int(std::ceil(o.y)); y < int(o.y + kSpan); ++y) {
            for (int x = int(std::ceil(o.x)); x < int(o.x + kSpan); ++x)
                gaps += isColor(at(x, y), kBlack) ? 1 : 0;
        }
        EXPECT_EQ(gaps, 0) << "background shows between the tiles of the grid at x " << o.x;
    }
    TextureCache::getInstance()->reset();
}

TEST_F(RendererTest, TexturesDecodeOnFirstDrawOnly) {
    swtest::TempDir dir;
    RgbaImage png{4, 4, std::vector<std::uint8_t>(64, 255)};
    ASSERT_TRUE(writePng(dir.file("white.png"), png));
    Texture2D* tex = TextureCache::getInstance()->addImage(dir.file("white.png"));
    ASSERT_TRUE(tex);
    EXPECT_FALSE(tex->isDecoded());
    addSprite(tex, 100, 60);
    render();
    EXPECT_TRUE(tex->isDecoded());
    EXPECT_TRUE(isColor(at(100, 60), kWhite));
    render();
    EXPECT_EQ(renderer_->uploadCount(), 1) << "the upload is cached in the texture's backend slot";
    // Another renderer uploads its own copy.
    auto other = SdlRenderer::createOffscreen(kW, kH);
    other->beginFrame();
    root_->visit(*other);
    EXPECT_EQ(other->uploadCount(), 1);
    TextureCache::getInstance()->reset();
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST_F(RendererTest, APictureStretchedFarPastTheScreenStillCoversIt) {
    LayerColor* back = LayerColor::create(kWhite, kW, kH);
    root_->addChild(back, -1);
    Sprite* dim = addSprite(solid(16, 16, Color4B{0, 0, 0, 128}), kW * 0.8f, kH * 0.7f);
    dim->setScale(1000);
    render();
    for (auto [x, y] : {std::pair{1, 1}, {kW / 2, kH / 2}, {kW - 2, kH - 2}})
        EXPECT_TRUE(isColor(at(x, y), Color4B{127, 127, 127, 255}, 3)) << x << "," << y;
}

TEST_F(RendererTest, AnAnimationsNewFrameRedrawnInItsBoxAloneMatchesTheWholeFrame) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBlue, kW, kH));
    Texture2D* sheet = makeTexture(40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; });
    Sprite* animated = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 20));
    animated->setAnchorPoint(Point(0, 0));
    animated->setPosition(50, 50);
    scene->addChild(animated);
    Sprite* over = Sprite::createWithTexture(solid(30, 30, kWhite));
    over->setAnchorPoint(Point(0, 0));
    over->setPosition(60, 60);
    over->setOpacity(128);
    scene->addChild(over);
    director->runWithScene(scene);
    director->step(0);
    renderer_->beginFrame();
    director->drawScene(*renderer_);
    director->didPresent();

    animated->setDisplayFrame(SpriteFrame::createWithTexture(sheet, Rect(20, 0, 20, 20)));
    Rect area;
    ASSERT_TRUE(director->changedArea(area));
    EXPECT_EQ(area, Rect(50, 50, 20, 20));
    renderer_->beginFrameIn(Rect(49, 49, 22, 22));
    director->drawScene(*renderer_);
    ASSERT_TRUE(renderer_->readPixels(image_));
    const RgbaImage partial = image_;
    EXPECT_TRUE(isColor(at(55, 55), kGreen));
    EXPECT_TRUE(isColor(at(65, 65), Color4B{127, 255, 127, 255}, 3)) << "the new frame under the half-clear one";
    EXPECT_TRUE(isColor(at(85, 85), Color4B{127, 127, 255, 255}, 3)) << "outside the box, as it was";

    renderer_->beginFrame();
    director->drawScene(*renderer_);
    ASSERT_TRUE(renderer_->readPixels(image_));
    EXPECT_EQ(partial.pixels, image_.pixels) << "the partial frame is the whole frame";

    // Changes that may show elsewhere are drawn whole.
    director->didPresent();
    animated->setPosition(51, 50);
    EXPECT_FALSE(director->changedArea(area)) << "a move";
    director->didPresent();
    animated->setDisplayFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 40, 20)));
    EXPECT_FALSE(director->changedArea(area)) << "a frame of another size";
    director->didPresent();
    Sprite* aside = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 20));
    aside->setDisplayFrame(SpriteFrame::createWithTexture(sheet, Rect(20, 0, 20, 20)));
    EXPECT_FALSE(director->changedArea(area)) << "a sprite off the stage (drawn through another node)";
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// The ground layer and a sprite over it kept as one picture: every frame
// must show exactly what drawing them one by one shows, and the picture is
// drawn anew whenever either moves, zooms, changes a tile, fades or turns.
// A sprite drawn over them and half-transparent tiles and veil make a stale
// or blended picture show.
TEST_F(RendererTest, AKeptTileLayerShowsWhatItsTilesShowAndFollowsEveryChange) {
    swtest::TempDir dir;
    RgbaImage sheet{30, 10, {}};  // tile 1 red, tile 2 half-transparent green, tile 3 blue
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int t = x / 10;
            sheet.pixels.insert(sheet.pixels.end(),
                                {std::uint8_t(t == 0 ? 255 : 0), std::uint8_t(t == 1 ? 255 : 0),
                                 std::uint8_t(t == 2 ? 255 : 0), std::uint8_t(t == 1 ? 128 : 255)});
        }
    }
    ASSERT_TRUE(writePng(dir.file("tiles.png"), sheet));
    std::string csv;
    for (int i = 0; i < 6 * 4; ++i) csv += std::string(i ? "," : "") + std::to_string(i % 4);
    TiledMap* map = tileMapOf(dir, 6, 4, 30, csv);
    ASSERT_TRUE(map);
    TMXLayer* ground = map->layerNamed("ground");
    ASSERT_TRUE(ground);
    root_->addChild(map);
    // A half-transparent veil over part of the map, kept with it.
    Sprite* veil = addSprite(solid(20, 16, Color4B{255, 255, 0, 100}), 30, 25);
    veil->setKeptPicture(true);
    addSprite(solid(12, 12, kWhite), 40, 20, 1);
    auto direct = SdlRenderer::createOffscreen(kW, kH);
    ASSERT_TRUE(direct);
    direct->setKeeping(false);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool redrawn;  // the kept picture is drawn anew
    };
    const Step steps[] = {
        {"the first frame", [] {}, true},
        {"an unchanged frame", [] {}, false},
        {"a move by a fraction of a pixel", [&] { map->setPosition(10.4f, 7.7f); }, true},
        {"a zoom", [&] { map->setScale(1.7f); }, true},
        {"another tile", [&] { ground->setTileGID(3, Point(2, 1)); }, true},
        {"a fade",
         [&] {
             map->setCascadeOpacityEnabled(true);
             map->setOpacity(200);
         },
         true},
        {"a tint",
         [&] {
             map->setCascadeColorEnabled(true);
             map->setColor(Color3B{200, 255, 255});
         },
         true},
        {"the veil moves", [&] { veil->setPosition(33, 21); }, true},
        {"the veil fades", [&] { veil->setOpacity(90); }, true},
        {"the veil turns", [&] { veil->setRotation(30); }, true},
        {"an unchanged frame again", [] {}, false},
    };
    for (const Step& step : steps) {
        step.change();
        const int redraws = renderer_->keptRedraws(), copies = renderer_->keptCopies();
        render();
        EXPECT_EQ(renderer_->keptRedraws() - redraws, step.redrawn ? 1 : 0) << step.what;
        EXPECT_EQ(renderer_->keptCopies() - copies, step.redrawn ? 0 : 1) << step.what;
        direct->beginFrame(Color4B{0, 0, 0, 255});
        root_->visit(*direct);
        RgbaImage tileByTile;
        ASSERT_TRUE(direct->readPixels(tileByTile));
        EXPECT_TRUE(image_.pixels == tileByTile.pixels) << step.what << ": the kept picture differs";
    }

    // The veil no longer kept: the map alone is, and drawn anew.
    veil->setKeptPicture(false);
    int redraws = renderer_->keptRedraws();
    render();
    EXPECT_EQ(renderer_->keptRedraws(), redraws + 1);
    // Something drawn under the layer: the layer is drawn tile by tile.
    root_->addChild(LayerColor::create(Color4B{40, 40, 90, 255}, kW, kH), -1);
    redraws = renderer_->keptRedraws();
    const int copies = renderer_->keptCopies();
    render();
    EXPECT_EQ(renderer_->keptRedraws(), redraws);
    EXPECT_EQ(renderer_->keptCopies(), copies);
    EXPECT_TRUE(isColor(at(1, 1), Color4B{40, 40, 90, 255}));
    TextureCache::getInstance()->reset();
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Every texel its own colour and alpha (some clear, some half, some solid),
// so that a texel taken from a neighbour, a lost mirror or a lost tint shows.
Texture2D* patterned(int w, int h) {
    return makeTexture(w, h, [](int x, int y) {
        const std::uint8_t alphas[] = {255, 0, 128, 255, 200, 60};
        return Color4B{std::uint8_t(x * 37 + y * 11), std::uint8_t(y * 29 + 7), std::uint8_t((x ^ y) * 23),
                       alphas[(x + 2 * y) % 6]};
    });
}

// The pixels of two pictures that differ by more than 2 in a colour
// channel: SDL's scaling and its plain blending loops round a blend
// differently, by up to 2. (The target's own alpha is not shown; they round
// it differently too once it is below 255.)
int differingPixels(const RgbaImage& a, const RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 2) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Sprites scaled up and down by whole and fractional factors, mirrored
// either way, tinted, faded, reaching past the edges, a bar's part, and
// pictures with a large opaque core (copied without blending) in a
// half-transparent frame, plain, tinted and faded, and pictures made and
// drawn under a clip:
// drawn from pictures prepared at their drawn size, every frame must show
// what scaling each draw shows, whatever the budget lets the renderer keep.
TEST_F(RendererTest, PicturesPreparedAtTheirDrawnSizeShowWhatScaledDrawsShow) {
    addSprite(patterned(kW, kH), kW / 2, kH / 2, -1);  // a varied ground to blend onto
    Texture2D* sheet = patterned(24, 16);
    struct Placed {
        Rect frame;
        float x, y, scaleX, scaleY;
        bool flipX, flipY;
        Color3B color;
        std::uint8_t opacity;
    };
    const Placed placed[] = {
        {Rect(0, 0, 12, 16), 30, 40, 2, 2, false, false, colors::white, 255},
        {Rect(12, 0, 12, 16), 70, 40, 2.25f, 2.25f, true, false, colors::white, 255},
        {Rect(3, 2, 17, 11), 110, 50, 1.5f, 1.5f, false, true, Color3B{255, 120, 40}, 150},
        {Rect(0, 0, 24, 16), 150, 30, 0.5f, 0.5f, false, false, colors::white, 255},
        {Rect(0, 0, 24, 16), 4, 115, 3, 3, true, true, colors::white, 255},  // past the left and top edges
        {Rect(5, 5, 9, 9), 180, 90, -2.25f, 2.25f, false, false, colors::white, 90},  // mirrored by its scale
        {Rect(0, 0, 24, 16), 150, 80, 1, 1, true, false, colors::white, 255},         // mirrored alone
    };
    std::vector<Sprite*> sprites;
    for (const Placed& p : placed) {
        Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet, p.frame));
        s->setPosition(p.x, p.y);
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setFlipX(p.flipX);
        s->setFlipY(p.flipY);
        s->setColor(p.color);
        s->setOpacity(p.opacity);
        root_->addChild(s);
        sprites.push_back(s);
    }
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(patterned(20, 4)));
    bar->setType(ProgressTimerType::Bar);
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(37);
    bar->setPosition(100, 100);
    bar->setScale(2.25f);
    root_->addChild(bar);
    Texture2D* framed = makeTexture(30, 20, [](int x, int y) {
        const bool inside = x >= 3 && x < 27 && y >= 2 && y < 18;
        return Color4B{std::uint8_t(x * 8), std::uint8_t(y * 12), std::uint8_t(x * y), std::uint8_t(inside ? 255 : 100)};
    });
    for (const auto& [x, y, color, opacity] : {std::tuple{60.0f, 90.0f, colors::white, 255},
                                               std::tuple{120.0f, 20.0f, Color3B{255, 200, 90}, 255},
                                               std::tuple{40.0f, 10.0f, colors::white, 180}}) {
        Sprite* s = addSprite(framed, x, y);
        s->setScale(2.25f);
        s->setColor(color);
        s->setOpacity(static_cast<std::uint8_t>(opacity));
    }

    // Pictures made while a clip is in force, clipped, and the clip ending
    // with its view.
    ScrollView* view = ScrollView::create(Size(50, 30));
    view->setPosition(140, 5);
    root_->addChild(view);
    Sprite* clipped = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(1, 1, 22, 14)));
    clipped->setPosition(30, 20);
    clipped->setScale(2.25f);
    clipped->setFlipX(true);
    view->getContainer()->addChild(clipped);
    Sprite* after = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 20, 12)));
    after->setPosition(185, 25);
    after->setScale(1.5f);
    root_->addChild(after);

    // The same renderer draws the plain way in between (another renderer
    // would upload the textures anew for itself, and their pictures go).
    auto expect = [&](const char* what) {
        render();
        const long draws = renderer_->scaledCopyDraws();
        renderer_->setScaledCopies(false);
        const RgbaImage fast = image_;
        render();
        renderer_->setScaledCopies(true);
        EXPECT_EQ(renderer_->scaledCopyDraws(), draws) << what << ": the plain frame";
        EXPECT_EQ(differingPixels(fast, image_), 0) << what;
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        int makesPictures;  // 1 yes, 0 no, -1 either (a move may snap to another size)
    };
    const Step steps[] = {
        {"the first frame", [] {}, 1},
        {"the same frame again", [] {}, 0},
        {"moved by fractions of a pixel",
         [&] {
             for (Sprite* s : sprites) s->setPosition(s->getPositionX() + 0.37f, s->getPositionY() - 0.61f);
         },
         -1},
        {"faded and tinted anew",
         [&] {
             sprites[0]->setOpacity(77);
             sprites[1]->setColor(Color3B{90, 200, 255});
         },
         0},
        {"another zoom, another frame, the bar filled further",
         [&] {
             sprites[0]->setScale(1.75f);
             sprites[3]->setDisplayFrame(SpriteFrame::createWithTexture(sheet, Rect(2, 1, 20, 14)));
             bar->setPercentage(64);
         },
         1},
    };
    for (const Step& step : steps) {
        step.change();
        const long made = renderer_->scaledCopiesMade(), draws = renderer_->scaledCopyDraws();
        expect(step.what);
        if (step.makesPictures >= 0) {
            EXPECT_EQ(renderer_->scaledCopiesMade() > made, step.makesPictures == 1) << step.what;
        }
        EXPECT_GE(renderer_->scaledCopyDraws() - draws, 8) << step.what << ": every scaled or mirrored draw";
    }

    // Budgets that keep nothing, a few of the pictures, and all of them.
    for (const std::size_t budget : {std::size_t{0}, std::size_t{6000}, std::size_t{20000}, std::size_t{1} << 20}) {
        renderer_ = SdlRenderer::createOffscreen(kW, kH);
        ASSERT_TRUE(renderer_);
        renderer_->setScaledCopyBudget(budget);
        for (int frame = 0; frame < 3; ++frame) {
            sprites[frame]->setScale(1.2f + 0.4f * static_cast<float>(frame));  // a new picture each frame
            expect("budget");
            EXPECT_LE(renderer_->scaledCopyBytes(), budget) << budget;
        }
        if (budget == 0) {
            EXPECT_EQ(renderer_->scaledCopyDraws(), 0);
        } else if (budget >= 20000) {
            EXPECT_GT(renderer_->scaledCopyDraws(), 0) << budget;
        }
    }

    // A texture that goes takes its pictures along.
    ASSERT_GT(renderer_->scaledCopyBytes(), 0u);
    root_->removeAllChildren();
    sprites.clear();
    AutoreleasePool::drainCurrent();
    render();
    EXPECT_EQ(renderer_->scaledCopyBytes(), 0u);
}

}  // namespace
}  // namespace fw
