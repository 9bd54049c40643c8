#include "platform/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/backend/sdl/SdlLeakSuppressions.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture2D.h"

namespace fw {

namespace {

// Finger ids start at 1, so the mouse never shares an id with a finger.
constexpr int kMouseTouchId = 0;

bool textFieldAttached() {
    return IMEDispatcher::getInstance()->getAttachedDelegate() != nullptr;
}

// Tells SDL where the attached field is (window points, origin top-left),
// so that an input method's composition window opens next to it.
void placeTextInput(float windowHeight) {
    // The cast gives null both when nothing is attached and when the delegate is not a Node;
    // either way there is no place to report.
    auto* field = dynamic_cast<Node*>(IMEDispatcher::getInstance()->getAttachedDelegate());
    if (!field) return;
    const Size size = field->getContentSize();
    const Point low = field->convertToWorldSpace(Point(0, 0));
    const Point high = field->convertToWorldSpace(Point(size.width, size.height));
    // SDL wants the top edge, which is the field's high y flipped: in a window 480 high, a field
    // from y 100 to 140 gives a rect at y 340 with height 40.
    SDL_Rect rect{static_cast<int>(low.x), static_cast<int>(windowHeight - high.y),
                  static_cast<int>(high.x - low.x), static_cast<int>(high.y - low.y)};
    SDL_SetTextInputRect(&rect);
}

// The largest whole multiple (at least 1) of the device window that fits
// the first display's usable area, so a first start on a large monitor
// is not a small window with blurred scaling.
int firstWindowMultiple(const Size& device) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return wholeMultipleThatFits(device, usable.w, usable.h);
}

// Whether the window has no frame from a window manager on X11, where SDL's
// full screen then only changes SDL's idea of the window's size: nobody
// resizes the real one, and the picture is drawn for the display into it.
bool unmanagedX11Window(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return false;
    return top == 0 && left == 0 && bottom == 0 && right == 0;
}

}  // namespace

int wholeMultipleThatFits(const Size& device, int usableWidth, int usableHeight) {
    if (device.width < 1 || device.height < 1) return 1;
    const int fits = std::min(static_cast<int>(static_cast<float>(usableWidth) / device.width),
                              static_cast<int>(static_cast<float>(usableHeight) / device.height));
    return std::max(1, fits);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Config& config) {
    linkSdlLeakSuppressions();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        FW_LOGD("WINDOW", "cannot start SDL video (%s)", SDL_GetError());
        return nullptr;
    }
    const bool ownSize = config.pixelWidth >= 64 && config.pixelHeight >= 64;
    const int multiple = ownSize ? 1 : firstWindowMultiple(config.windowSize);
    const int w = ownSize ? config.pixelWidth : static_cast<int>(config.windowSize.width) * multiple;
    const int h = ownSize ? config.pixelHeight : static_cast<int>(config.windowSize.height) * multiple;
    // Full screen comes after opening, so that it goes the way F11's does.
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        FW_LOGD("WINDOW", "cannot open a %dx%d window (%s)", w, h, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL's software renderer draws into the window's surface; SDL would
    // show that surface through a GPU texture of its own (a whole upload
    // and a drawn quad a present, on top of the drawing), where the
    // window system's own image transfer is cheaper.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!sdlRenderer && config.vsync) sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        FW_LOGD("WINDOW", "cannot make a renderer for the window (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    // SDL's software renderer draws into the window's own surface, which
    // keeps the last frame after a present; a GPU's back buffer does not,
    // so there the frame is drawn into a kept target texture.
    SDL_RendererInfo chosen{};
    const bool software = SDL_GetRendererInfo(sdlRenderer, &chosen) == 0 && chosen.name &&
                          std::strcmp(chosen.name, "software") == 0;
    using Keeping = Config::Keeping;
    self->keepsPicture_ = config.keeping == Keeping::Automatic && software;
    self->drawsIntoTarget_ =
        (config.keeping == Keeping::Target || (config.keeping == Keeping::Automatic && !software)) &&
        SDL_RenderTargetSupported(sdlRenderer) == SDL_TRUE;
    self->window_ = window;
    self->sdlRenderer_ = sdlRenderer;
    self->logical_ = config.windowSize;
    self->pointer_ = Point{config.windowSize.width / 2, config.windowSize.height / 2};
    SDL_GetWindowSize(window, &self->windowedWidth_, &self->windowedHeight_);
    if (config.fullscreen) self->setFullscreen(true);
    self->renderer_ = SdlRenderer::createForWindow(sdlRenderer, config.windowSize);
    // Screens size their text textures by the renderer's real limit.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        Director::getInstance()->setMaxTextureSize(std::min(info.max_texture_width, info.max_texture_height));
    }

    // Text input runs only while a field holds the keyboard.
    SDL_StopTextInput();
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    ime->setKeyboardRect(
        Rect(0, 0, config.windowSize.width, config.windowSize.height * kKeyboardHeightShare));
    // A phone's keyboard covers the screen's foot; a desktop types on its own.
    ime->setScreenKeyboard(SDL_HasScreenKeyboardSupport() == SDL_TRUE);
    const float windowHeight = config.windowSize.height;
    ime->setKeyboardListener([windowHeight](bool shown) {
        if (!shown) {
            SDL_StopTextInput();
            return;
        }
        placeTextInput(windowHeight);
        SDL_StartTextInput();
    });
    if (config.nativeMessageBoxes) {
        Application::setMessageBoxHandler([window](const std::string& text, const std::string& title) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window);
        });
    }
    return self;
}

SdlWindow::~SdlWindow() {
    Application::setMessageBoxHandler({});
    IMEDispatcher::getInstance()->setKeyboardListener({});
    IMEDispatcher::getInstance()->setScreenKeyboard(true);  // the default again
    // Cached textures belong to this renderer; free them while it lives.
    Texture2D::releaseAllBackendHandles();
    renderer_.reset();
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    // SDL video stays up until the process ends: quitting it unloads the X11
    // libraries SDL opened, and what they keep for the process then shows up
    // as leaks nobody can attribute.
}

// Output pixels per logical point. Letterboxing scales both axes alike, so sx is enough: 800x480
// shown in a 1600x1200 window gives 2, the smaller of 2 and 2.5.
float SdlWindow::outputScale() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdlRenderer_, &sx, &sy);
    return sx;
}

// [SECTION] events

void SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void SdlWindow::waitForInput(double seconds) {
    // The event stays queued for pollEvents.
    if (seconds > 0) (void)SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
}

void SdlWindow::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEWHEEL:
            handleWheel(event.wheel.y, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
            break;
        case SDL_QUIT:
            close();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window.event);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            applyInputEvent({InputEvent::Kind::Text, 0, Point{}, std::string(event.text.text)});
            break;
        case SDL_TEXTEDITING:
            // A composition in progress (an input method building a word):
            // the input method's own window shows it, and the result comes
            // as SDL_TEXTINPUT once committed, so nothing reaches the field.
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            handleFinger(event);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The kept frame is lost with the renderer's targets.
            targetHolds_ = false;
            Director::getInstance()->setNeedsDraw();
            break;
        default:
            break;
    }
}

void SdlWindow::handleWindowEvent(int windowEvent) {
    Application* app = Application::getInstance();
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if (app) applyInputEvent({InputEvent::Kind::Background});
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Also sent after un-maximising; the application drops a
            // foreground notice while it is not in the background.
            if (app) applyInputEvent({InputEvent::Kind::Foreground});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            close();
            break;
        default:
            break;
    }
    // The picture on the screen no longer holds: the next frame draws it
    // anew even when nothing in the scene changed.
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            Director::getInstance()->setNeedsDraw();
            break;
        default:
            break;
    }
}

void SdlWindow::close() {
    // The app hears of it while its scene still runs: ending the director
    // takes the scene down at the next step.
    if (Application* app = Application::getInstance()) app->notifyWillTerminate();
    quit_ = true;
    Director::getInstance()->end();
}

// The order of the checks matters: deletion comes before the repeat filter, and the typing filter
// comes before the command keys.
void SdlWindow::handleKey(int keycode, bool repeat) {
    using K = InputEvent::Kind;
    const bool typing = textFieldAttached();
    // Handled ahead of the repeat check so that holding the key keeps deleting.
    if (keycode == SDLK_BACKSPACE && typing) {
        applyInputEvent({K::DeleteBackward});
        return;
    }
    // Without this, holding F11 would flip full screen back and forth, and holding Escape would
    // send Back repeatedly.
    if (repeat) return;
    // While a field holds the keyboard, letters are text, not commands.
    if (typing && (keycode == SDLK_SPACE || keycode == SDLK_f)) return;
    switch (keycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            applyInputEvent({typing ? K::CloseKeyboard : K::Back});
            break;
        // Reached only when no field is attached; the typing case returned above.
        case SDLK_BACKSPACE:
            applyInputEvent({K::Back});
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // SDL sends no text event for Return, so the newline is made here.
            if (typing) applyInputEvent({K::Text, 0, Point{}, "\n"});
            break;
        case SDLK_F1:
        case SDLK_MENU:
            applyInputEvent({K::Menu});
            break;
        case SDLK_SPACE:
            applyInputEvent({K::Pause});
            break;
        case SDLK_f:
            applyInputEvent({K::Speed});
            break;
        case SDLK_F11:
            setFullscreen(!isFullscreen());
            break;
        case SDLK_F12: {
            const std::string path = nextScreenshotPath();
            if (saveScreenshot(path)) FW_LOGI("WINDOW", "screenshot saved to %s", path.c_str());
            break;
        }
        default:
            break;
    }
}

void SdlWindow::handleWheel(int notches, bool flipped) {
    if (flipped) notches = -notches;
    // One zoom step per notch: up zooms in, down zooms out.
    const InputEvent::Kind kind = notches > 0 ? InputEvent::Kind::ZoomIn : InputEvent::Kind::ZoomOut;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) applyInputEvent({kind, 0, pointer_});
}

bool SdlWindow::isFullscreen() const {
    return ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::setFullscreen(bool on) {
    // The renderer keeps the device window as its logical size, so the
    // picture stays letterboxed and mouse points stay mapped either way.
    if (on == isFullscreen()) return;
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (ownFullscreen_ || (on && unmanagedX11Window(window_))) {
        setOwnFullscreen(on);
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        FW_LOGD("WINDOW", "cannot switch full screen (%s)", SDL_GetError());
    // Without a window manager nothing gives the old size back.
    if (!on && windowedWidth_ >= 64 && windowedHeight_ >= 64)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

// Without a window manager the window itself covers the display: no frame,
// at the display's corner, of its size; and back.
void SdlWindow::setOwnFullscreen(bool on) {
    ownFullscreen_ = on;
    SDL_Rect display{0, 0, windowedWidth_, windowedHeight_};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (on && (index < 0 || SDL_GetDisplayBounds(index, &display) != 0))
        FW_LOGD("WINDOW", "no display bounds for full screen (%s)", SDL_GetError());
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
    if (on) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        return;
    }
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Refreshes the saved size while windowed, which is why those fields are mutable; in full screen
// it returns the last saved one.
void SdlWindow::windowedSize(int& width, int& height) const {
    if (!isFullscreen()) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    width = windowedWidth_;
    height = windowedHeight_;
}

// Only y changes: with a logical height of 480, an SDL y of 100 becomes 380.
Point SdlWindow::toDesign(float x, float y) const {
    return Point{x, logical_.height - y};
}

void SdlWindow::handleMouse(const SDL_Event& event) {
    // Fingers arrive as finger events; SDL's mouse copies of them are dropped.
    if (event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                      : event.button.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        pointer_ = toDesign(float(event.motion.x), float(event.motion.y));
        if (mouseDown_)
            applyInputEvent({InputEvent::Kind::TouchMove, kMouseTouchId,
                             toDesign(float(event.motion.x), float(event.motion.y))});
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    const Point p = toDesign(float(event.button.x), float(event.button.y));
    pointer_ = p;
    if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        applyInputEvent({InputEvent::Kind::TouchDown, kMouseTouchId, p});
    } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        applyInputEvent({InputEvent::Kind::TouchUp, kMouseTouchId, p});
    }
}

// With an 800x480 logical size, a finger at (0.5, 0.25) is at (400, 120) for SDL and (400, 360) in
// design points.
void SdlWindow::handleFinger(const SDL_Event& event) {
    // SDL gives finger positions normalised to the letterboxed area.
    const Point p = toDesign(event.tfinger.x * logical_.width, event.tfinger.y * logical_.height);
    const long long finger = static_cast<long long>(event.tfinger.fingerId);
    auto it = fingers_.find(finger);
    if (event.type == SDL_FINGERDOWN) {
        // A repeated down for a finger already tracked would otherwise give it a second id.
        if (it != fingers_.end()) return;
        const int id = nextFingerId_++;
        fingers_.emplace(finger, id);
        applyInputEvent({InputEvent::Kind::TouchDown, id, p});
        return;
    }
    // Moves and releases of a finger whose press was not seen have no touch id to report.
    if (it == fingers_.end()) return;
    if (event.type == SDL_FINGERMOTION) {
        applyInputEvent({InputEvent::Kind::TouchMove, it->second, p});
        return;
    }
    applyInputEvent({InputEvent::Kind::TouchUp, it->second, p});
    fingers_.erase(it);
    // Numbering restarts only once all fingers are up. If 1 and 2 are down and 1 lifts and
    // returns, it becomes 3, so a new id cannot clash with a held one.
    if (fingers_.empty()) nextFingerId_ = 1;
}

// [SECTION] drawing

bool SdlWindow::beginTarget() {
    if (!drawsIntoTarget_) return false;
    int w = 0, h = 0;
    // A window without pixels (minimised on some systems) is drawn as it
    // comes; what the target holds is then no longer what was shown.
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        targetHolds_ = false;
        return false;
    }
    if (!target_ || w != targetWidth_ || h != targetHeight_) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        targetWidth_ = w;
        targetHeight_ = h;
        targetHolds_ = false;
        if (!target_) {
            FW_LOGD("WINDOW", "cannot make a %dx%d frame texture, drawing every frame whole (%s)", w, h,
                    SDL_GetError());
            drawsIntoTarget_ = false;
            return false;
        }
        // Copied over the whole window pixel for pixel.
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    }
    // The texture is the window's size, so the logical size letterboxes and
    // scales the picture in it exactly as in the window.
    SDL_SetRenderTarget(sdlRenderer_, target_);
    SDL_RenderSetLogicalSize(sdlRenderer_, static_cast<int>(logical_.width),
                             static_cast<int>(logical_.height));
    return true;
}

void SdlWindow::endTarget() {
    // The window's own logical size and viewport come back with it.
    SDL_SetRenderTarget(sdlRenderer_, nullptr);
}

void SdlWindow::showTarget() {
    endTarget();
    SDL_RenderSetLogicalSize(sdlRenderer_, 0, 0);
    SDL_RenderSetScale(sdlRenderer_, 1, 1);
    SDL_RenderSetViewport(sdlRenderer_, nullptr);
    SDL_RenderCopy(sdlRenderer_, target_, nullptr, nullptr);
    SDL_RenderSetLogicalSize(sdlRenderer_, static_cast<int>(logical_.width),
                             static_cast<int>(logical_.height));
}

bool SdlWindow::readKeptFrame(RgbaImage& out) {
    if (!target_ || !targetHolds_ || !beginTarget()) return false;
    // A window that changed its size since has a new, empty texture.
    const bool ok = targetHolds_ && renderer_->readPixels(out);
    endTarget();
    return ok;
}

void SdlWindow::drawFrame() {
    renderer_->beginFrame();
    Director::getInstance()->drawScene(*renderer_);
}

void SdlWindow::present() {
    Director* director = Director::getInstance();
    const bool intoTarget = beginTarget();
    // Only boxes changed (animations' frames): redraw them alone, each
    // a point wider for the filtering of scaled pictures. Boxes apart are
    // redrawn apart: two animations at the screen's two ends would make one
    // box of nearly the whole screen.
    constexpr float kMargin = 1;
    if ((keepsPicture_ || (intoTarget && targetHolds_)) && director->changedAreas(kMargin, areas_)) {
        // Each box visits the whole tree: many go as their union.
        constexpr std::size_t kMaxSeparate = 8;
        if (areas_.size() > kMaxSeparate) {
            Rect all = areas_.front();
            for (const Rect& area : areas_) all = all.unionWith(area);
            areas_.assign(1, all);
        }
        for (const Rect& area : areas_) {
            const float x0 = std::floor(area.getMinX()), y0 = std::floor(area.getMinY());
            const float x1 = std::ceil(area.getMaxX()), y1 = std::ceil(area.getMaxY());
            renderer_->beginFrameIn(Rect(x0, y0, x1 - x0, y1 - y0));
            director->drawScene(*renderer_);
        }
    } else {
        drawFrame();
    }
    renderer_->finishFrame();
    if (intoTarget) {
        targetHolds_ = true;
        showTarget();
    }
    SDL_RenderPresent(sdlRenderer_);
}

bool SdlWindow::saveScreenshot(const std::string& path) {
    // Drawn into the kept frame, which then holds the scene as it is now:
    // a later frame redraws over it what changed since the last present.
    const bool intoTarget = beginTarget();
    drawFrame();
    RgbaImage image;
    const bool read = renderer_->readPixels(image);
    renderer_->finishFrame();
    if (intoTarget) {
        targetHolds_ = true;
        endTarget();
    }
    return read && writePng(path, image);
}

// The folder and name are joined without a separator, so the writable path has to end in one. The
// year-first stamp makes names sort by time.
std::string SdlWindow::nextScreenshotPath() const {
    const std::string stamp = Clock::formatLocal(Clock::nowMillis(), "%Y%m%d-%H%M%S");
    return FileUtils::getInstance().getWritablePath() + "screenshot-" + stamp + ".png";
}

}  // namespace fw
