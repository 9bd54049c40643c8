/*
 * Lays out a string in a given style and turns it into a texture that a scene node can draw.
 * Initialisation and the setters store their values and then call relayout(), which refreshes the
 * layout and the content size and marks the raster stale. Rasterizing waits for getTexture(),
 * which draw() calls, so several changes between two draws cost several layouts but only one
 * raster. texture_ matches layout_ only while rasterStale_ is false.
 */
#include "platform/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/RenderContext.h"

namespace fw {

LabelTTF* LabelTTF::create() {
    return createWithInit<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Left, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlign) {
    return create(text, fontName, fontSize, dimensions, hAlign, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        delete label;
        return nullptr;
    }
    return autoreleased(label);
}

bool LabelTTF::init() {
    return initWithString("", "", 12, Size(), TextAlignment::Left, VerticalTextAlignment::Top);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign) {
    if (!Node::init()) return false;
    // On a fresh label the content size is still zero here. The relayout() below ends in
    // setContentSize(), which works out the anchor in points from this value: a 100 x 20 box gives
    // (50, 10).
    setAnchorPoint(Point(0.5f, 0.5f));
    text_ = text;
    style_.fontName = fontName;
    style_.fontSize = fontSize;
    style_.dimensions = dimensions;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
    return true;
}

void LabelTTF::relayout() {
    // A missing font leaves an empty layout (logged once by the library).
    (void)layout_.layout(text_, style_);
    if (layout_.shortened()) {
        // Fixed texts are made to fit; this is a name or a text from outside.
        std::size_t shown = std::min<std::size_t>(text_.size(), 60);
        while (shown < text_.size() && (static_cast<unsigned char>(text_[shown]) & 0xC0) == 0x80) --shown;
        FW_LOGW("Label", "text \"%.*s\" does not fit its %gx%g box even at %g pt; shown cut short with an ellipsis",
                static_cast<int>(shown), text_.c_str(), double(style_.dimensions.width), double(style_.dimensions.height),
                double(layout_.fontSize()));
    }
    setContentSize(layout_.boxSize());
    rasterStale_ = true;
    // setContentSize() reports nothing when the box keeps its size, yet the glyphs may differ, so
    // the change is noted here in either case.
    SceneChanges::note();
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == style_.fontName) return;
    style_.fontName = fontName;
    relayout();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == style_.fontSize) return;
    style_.fontSize = fontSize;
    relayout();
}

void LabelTTF::setFitsBox(bool fits) {
    if (fits == style_.fitBox) return;
    style_.fitBox = fits;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == style_.dimensions) return;
    style_.dimensions = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == style_.hAlign) return;
    style_.hAlign = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == style_.vAlign) return;
    style_.vAlign = alignment;
    relayout();
}

Texture2D* LabelTTF::getTexture() {
    // Glyphs no font drew when the text was laid out may have arrived since
    // (a font fetched later): laid out again, drawn with them.
    if (layout_.missingGlyphs() && layout_.fontGeneration() != FontLibrary::getInstance().generation()) relayout();
    // relayout() raises this flag, so the font check has to come first. An empty raster also
    // clears it: texture_ stays null and later draws do not rasterize again until the next layout.
    if (rasterStale_) {
        rasterStale_ = false;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba = layout_.rasterize(width, height);
        texture_ = rgba.empty() ? nullptr : Texture2D::createWithRGBA(width, height, std::move(rgba));
    }
    return texture_.get();
}

void LabelTTF::draw(RenderContext& context) {
    // Fetched before the content size is read, because it may lay the text out again and change
    // that size.
    Texture2D* texture = getTexture();
    if (!texture) return;
    // The raster's top row is the box's top edge.
    float width = static_cast<float>(texture->getPixelsWide());
    float height = static_cast<float>(texture->getPixelsHigh());
    // Node space starts at the bottom, so the raster is hung from the top: a 30 pixel raster in a
    // box 40 high starts at y = 10, and one 50 high starts at y = -10 and runs out below the box.
    Rect dst(0, getContentSize().height - height, width, height);
    context.drawTexture(texture, Rect(0, 0, width, height), false, drawTransform(), dst, false, false,
                        getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace fw
