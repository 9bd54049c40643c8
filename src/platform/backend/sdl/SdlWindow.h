// The window mode: an SDL2 window showing the device's window, and the
// translation of desktop input into the device's input.
//
//   window      resizable; its logical size is the device window (Director
//               window size), letterboxed when the aspect differs
//   mouse       the single touch (id 0); left button down/drag/up
//   fingers     multi-touch (ids 1, 2, ... while down); the mouse events SDL
//               synthesises from fingers are ignored
//   Esc         the back key; while a text field holds the keyboard it only
//               closes the keyboard (detaches the field), as on the device
//   Backspace   deletes backward while a text field holds the keyboard, else
//               the back key
//   Return      inserts "\n" while a text field holds the keyboard (fields
//               treat it as "done")
//   F1          the menu key
//   wheel       a desktop zoom action per notch (up: in, down: out) about
//               the pointer's last place in the window (its centre before
//               the pointer moved over it)
//   Space, F    the desktop pause and speed actions (not while typing)
//   F11         full screen on and off (letterboxed, touches follow); on X11
//               without a window manager the window itself is made to cover
//               the display, as nothing would resize it
//   F12         saves a screenshot into the data dir
//   text        SDL text input, on only while a text field holds the keyboard,
//               goes to IMEDispatcher::dispatchInsertText; the keyboard
//               notifications carry the lower 45 % of the window
//   minimise    the app goes to the background; restore brings it back
//   close       (the window's close button, or SDL_QUIT) the app hears it
//               will terminate, then the director ends; quitRequested()
//               turns true
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Backend.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Geometry.h"

struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace fw {

// The largest whole multiple (at least 1) of the device window's size that
// fits a usable area of the given pixels: the size of the first window on a
// display (1600x960 for 800x480 on a 1920x1080 display less its panels).
[[nodiscard]] int wholeMultipleThatFits(const Size& device, int usableWidth, int usableHeight);

class SdlWindow : public Backend {
public:
    struct Config {
        std::string title = "Stone Warden";
        Size windowSize{800, 480};  // the device window (logical size)
        // Show Application::messageBox as a desktop dialog (blocks until
        // closed). Off in scripted runs, which must never wait for a person.
        bool nativeMessageBoxes = true;
        // The window's own size in pixels (both 64 or more), else the
        // largest whole multiple of the device window's that fits the
        // display's usable area; and whether it opens full screen.
        int pixelWidth = 0;
        int pixelHeight = 0;
        bool fullscreen = false;
        // Presents wait for the display's refresh where the renderer can.
        bool vsync = true;
        // Where the window keeps the frame it last showed, so that a frame
        // in which only animations changed redraws their boxes alone.
        enum class Keeping {
            // SDL's software renderer: its window surface, which holds the
            // picture after a present. Any other renderer (a GPU's back
            // buffer holds nothing after a present): a target texture the
            // size of the window, drawn into and copied to the window at
            // each present.
            Automatic,
            // The target texture with any renderer (tests compare it with
            // frames drawn whole).
            Target,
            // Nothing: every frame is drawn whole.
            None,
        };
        Keeping keeping = Keeping::Automatic;
    };

    // Opens the window (SDL video) and its renderer. Null with one "WINDOW"
    // debug line when there is no display or SDL fails.
    [[nodiscard]] static std::unique_ptr<SdlWindow> open(const Config& config);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void pollEvents() override;
    [[nodiscard]] bool quitRequested() const override { return quit_; }
    void present() override;
    void waitForInput(double seconds) override;
    [[nodiscard]] bool saveScreenshot(const std::string& path) override;
    [[nodiscard]] bool isRealTime() const override { return true; }
    [[nodiscard]] float outputScale() const override;

    // Translates one SDL event (pollEvents calls it for every pending event;
    // tests feed their own).
    void handleEvent(const SDL_Event& event);

    [[nodiscard]] SdlRenderer& renderer() { return *renderer_; }
    // Whether frames are drawn into the kept target texture.
    [[nodiscard]] bool drawsIntoTarget() const { return drawsIntoTarget_; }
    // The frame the target texture holds (the last one presented), as a
    // screenshot reads it: the letterboxed picture, RGBA, top row first.
    // False when frames are not kept in a target or none was drawn yet.
    [[nodiscard]] bool readKeptFrame(RgbaImage& out);
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    // Where F12 screenshots go: "<data dir>/screenshot-YYYYmmdd-HHMMSS.png".
    [[nodiscard]] std::string nextScreenshotPath() const;

    [[nodiscard]] bool isFullscreen() const;
    void setFullscreen(bool on);
    // The window's size in pixels when not full screen (the last one it
    // had before full screen), to be remembered for the next start.
    void windowedSize(int& width, int& height) const;

private:
    SdlWindow() = default;
    void handleKey(int keycode, bool repeat);
    void handleWheel(int notches, bool flipped);
    void handleWindowEvent(int windowEvent);
    void setOwnFullscreen(bool on);
    void close();
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    // SDL logical coordinates (top-left origin) -> design points (y up).
    [[nodiscard]] Point toDesign(float x, float y) const;
    void drawFrame();
    // Makes the target texture (remade at the window's size when that
    // changed) the renderer's target, with the device window as its logical
    // size; false when there is none to draw into.
    bool beginTarget();
    // Back to the window's own picture.
    void endTarget();
    // Copies the target texture to the whole window, pixel for pixel.
    void showTarget();

    SDL_Window* window_ = nullptr;
    struct SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    Size logical_;
    bool quit_ = false;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> touch id
    int nextFingerId_ = 1;
    Point pointer_;               // the mouse's last place (design points), for the wheel
    bool ownFullscreen_ = false;  // covering the display without SDL's full screen
    bool keepsPicture_ = false;   // the renderer's target holds the last frame after a present
    bool drawsIntoTarget_ = false;
    SDL_Texture* target_ = nullptr;  // the kept frame, the window's size (owned)
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    bool targetHolds_ = false;  // target_ holds the frame last drawn
    std::vector<Rect> areas_;   // the boxes a frame redraws (kept for the next)
    mutable int windowedWidth_ = 0;
    mutable int windowedHeight_ = 0;
};

}  // namespace fw
