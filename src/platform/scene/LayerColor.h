// fw::LayerColor: a layer that fills its content rectangle with one colour.
//
// The colour's rgb is the node colour and its alpha the node opacity, so
// setColor/setOpacity (and fade actions) change what is drawn.
#pragma once

#include "platform/base/Color.h"
#include "platform/scene/Layer.h"

namespace fw {

class LayerColor : public Layer {
public:
    // Transparent black, window-sized.
    static LayerColor* create();
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    // The colour as drawn: node colour with the displayed opacity.
    [[nodiscard]] Color4B getColor4B() const;
    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void draw(RenderContext& ctx) override;
    [[nodiscard]] const char* kind() const override { return "LayerColor"; }
};

}  // namespace fw
