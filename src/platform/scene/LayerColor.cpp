/*
 * Stores the fill colour as the node's own colour and opacity, then paints the content rectangle
 * with the displayed values. Creation with a colour, and init() with transparent black, all end in
 * the three-argument initWithColor; when no size is given, the window's is used.
 */
#include "platform/scene/LayerColor.h"

#include "platform/app/Director.h"
#include "platform/scene/RenderContext.h"

namespace fw {

LayerColor* LayerColor::create() {
    return createWithInit<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) return autoreleased(layer);
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return autoreleased(layer);
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The base init sizes the layer to the window, so it must run before setContentSize.
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

Color4B LayerColor::getColor4B() const {
    // Displayed values change only on a visit, so a fresh setColor does not show here until then.
    const Color3B& c = getDisplayedColor();
    return Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
}

void LayerColor::draw(RenderContext& ctx) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    ctx.drawColorRect(drawTransform(), Rect(0, 0, size.width, size.height), getColor4B());
}

}  // namespace fw
