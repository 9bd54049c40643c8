// fw::Application: the base of the game's application delegate, and the
// platform services an app asks for (language, message box).
//
// The backend creates nothing itself: the game constructs its delegate (one
// per process; the constructor registers it as getInstance()), then the
// backend calls launch() once, notifyDidEnterBackground() /
// notifyWillEnterForeground() when the window is minimised and restored,
// and notifyWillTerminate() when the window is closed or the process is
// asked to end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fw {

enum class LanguageType { English, Chinese };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The delegate now alive, or null.
    [[nodiscard]] static Application* getInstance();

    // [SECTION] the delegate's part
    // Sets up the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background / comes back to the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The process is about to end while the game still runs (the window
    // was closed, a termination signal came): the last moment to keep what
    // the player would lose. The scene is still running.
    virtual void applicationWillTerminate() {}

    // [SECTION] the backend's part
    // Calls applicationDidFinishLaunching(); returns its result. A failed
    // launch leaves the application not launched: no game runs, so the
    // notifications below are dropped instead of reaching a delegate that
    // never started.
    bool launch();
    [[nodiscard]] bool isLaunched() const { return launched_; }
    // Tell the delegate about a change of state; a repeated notification of
    // the state already in force is dropped, and so is every notification
    // before a successful launch.
    void notifyDidEnterBackground();
    void notifyWillEnterForeground();
    [[nodiscard]] bool isInBackground() const { return inBackground_; }
    // Tell the delegate the process is ending; only the first notice of a
    // run reaches it.
    void notifyWillTerminate();

    // [SECTION] platform services
    // The setting "lang": "cn" (or "zh") is Chinese, anything else English.
    [[nodiscard]] static LanguageType getCurrentLanguage();

    // Shows a message box. The handler decides how (the window backend shows
    // a dialog; the default one writes an Info log line); every box is also
    // recorded (the last kMessageBoxLogSize) for tests and the driver.
    struct MessageBox {
        std::string text;
        std::string title;
    };
    using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;
    static constexpr std::size_t kMessageBoxLogSize = 64;
    static void messageBox(const char* text, const char* title);
    // An empty handler restores the default.
    static void setMessageBoxHandler(MessageBoxHandler handler);
    [[nodiscard]] static const std::vector<MessageBox>& messageBoxLog();
    static void clearMessageBoxLog();

private:
    bool launched_ = false;
    bool inBackground_ = false;
    bool terminating_ = false;
};

}  // namespace fw
