// LabelTTF: a line or box of text drawn with a TrueType font.
//
// Metrics come from the real font (FreeType, see Font.h) in every mode, so a
// layout measured headless is the layout drawn in a window. The content size
// is the dimensions when set (a 0 width or height in the dimensions means
// "as the text needs" on that axis), else the laid-out text's size: widest
// line x (lines x line height), rounded up to whole pixels. Lines break on
// '\n' and, inside a dimensions width, between words (and between CJK
// characters). A text in a box (both dimensions set) fits it: it shrinks
// point by point down to kMinFontSize (10 pt, Font.h), and what still does
// not fit ends in "…" at a whole glyph, with a warning in the log. Font names map to installed fonts: "Arial" -> Liberation
// Sans, "Thonburi" and "" -> DejaVu Sans; characters the font lacks (Chinese)
// come from WenQuanYi Zen Hei or Noto CJK.
//
// The text is rasterized into an RGBA texture (white, alpha = coverage)
// only when the label is drawn, and again after a change; the node's colour
// and opacity tint it at draw time. A missing font gives a label that draws
// nothing (see create). Characters no installed font has are left empty and
// laid out again when fonts arrive (FontLibrary::fontsArrived).
#pragma once

#include <memory>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/Font.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture2D.h"

namespace fw {

class LabelTTF : public Node {
public:
    // A font name resolves as FontLibrary::fileForName says: a name it does
    // not know draws in DejaVu Sans, and a font file path that does not exist
    // is looked up by its file name in the font folder. When the resolved
    // file is not installed the font is missing, and create returns a label
    // all the same (a font never makes it null): of size 0 x 0 even with
    // dimensions set, with no lines and no raster, that draws nothing; one
    // FONT debug line per font name says which file was not found.
    [[nodiscard]] static LabelTTF* create();
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextAlignment hAlign);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextAlignment hAlign,
                                          VerticalTextAlignment vAlign);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment hAlign, VerticalTextAlignment vAlign);

    // Each setter re-lays the text out at once (the content size follows)
    // and marks the raster stale; setting an equal value does nothing.
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float fontSize);
    [[nodiscard]] float getFontSize() const { return style_.fontSize; }
    void setDimensions(const Size& dimensions);
    [[nodiscard]] const Size& getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    [[nodiscard]] TextAlignment getHorizontalAlignment() const { return style_.hAlign; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    [[nodiscard]] VerticalTextAlignment getVerticalAlignment() const { return style_.vAlign; }

    // Whether a text in a box fits it (the default; see Font.h). A field
    // the player types into turns it off: its text overflows and scrolls.
    void setFitsBox(bool fits);
    [[nodiscard]] bool getFitsBox() const { return style_.fitBox; }

    // Lines of the current layout (0 for empty text or a missing font).
    [[nodiscard]] int getLineCount() const { return layout_.lineCount(); }
    [[nodiscard]] const TextLayout& getLayout() const { return layout_; }

    // The raster of the current text, made now if stale; null for an empty
    // box. Drawing calls it; tests and the renderer may too.
    [[nodiscard]] Texture2D* getTexture();

    void draw(RenderContext& context) override;
    [[nodiscard]] const char* kind() const override { return "Label"; }

private:
    void relayout();

    std::string text_;
    TextStyle style_;
    TextLayout layout_;
    RefPtr<Texture2D> texture_;
    bool rasterStale_ = true;
};

}  // namespace fw
