/*
 * Registers the one live delegate and passes the backend's lifecycle notices on to its virtual
 * methods, with three flags deciding which get through. A successful launch() has to come first,
 * because the other notices are dropped without it. Message boxes use state shared by the whole
 * process, so they work with no delegate alive.
 */
#include "platform/app/Application.h"

#include <cassert>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace fw {

namespace {
Application* g_instance = nullptr;

struct MessageBoxState {
    Application::MessageBoxHandler handler;
    std::vector<Application::MessageBox> log;
};

MessageBoxState& boxes() {
    // Built on the first call, so a handler can be set even during static initialisation.
    static MessageBoxState state;
    return state;
}

struct LanguageName {
    std::string_view name;
    LanguageType language;
};
constexpr LanguageName kLanguages[] = {
    {"en", LanguageType::English},
    {"cn", LanguageType::Chinese},
    {"zh", LanguageType::Chinese},
};
}  // namespace

Application::Application() {
    assert(!g_instance && "only one Application may exist at a time");
    g_instance = this;
    Settings::instance().setDefault("lang", "en");
}

Application::~Application() {
    // Destroying an instance that is not the registered one leaves the pointer alone.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

bool Application::launch() {
    launched_ = applicationDidFinishLaunching();
    return launched_;
}

void Application::notifyDidEnterBackground() {
    if (!launched_ || inBackground_) return;
    // Set before the delegate runs, so a repeat sent from inside its callback stops at the guard
    // above.
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::notifyWillEnterForeground() {
    if (!launched_ || !inBackground_) return;
    inBackground_ = false;
    applicationWillEnterForeground();
}

void Application::notifyWillTerminate() {
    if (!launched_ || terminating_) return;
    terminating_ = true;
    applicationWillTerminate();
}

LanguageType Application::getCurrentLanguage() {
    std::string lang = Settings::instance().get("lang", "en");
    for (const LanguageName& entry : kLanguages) {
        if (entry.name == lang) return entry.language;
    }
    FW_LOGD("APP", "unknown language '%s', using English", lang.c_str());
    return LanguageType::English;
}

void Application::messageBox(const char* text, const char* title) {
    MessageBoxState& state = boxes();
    MessageBox box{text ? text : "", title ? title : ""};
    // With 64 boxes held, the oldest goes before the new one is added, so the size never passes
    // 64.
    if (state.log.size() >= kMessageBoxLogSize) state.log.erase(state.log.begin());
    state.log.push_back(box);
    if (state.handler) {
        // The arguments are the local copy, so a handler may clear the log and still read them.
        state.handler(box.text, box.title);
    } else {
        FW_LOGI("APP", "message box '%s': %s", box.title.c_str(), box.text.c_str());
    }
}

void Application::setMessageBoxHandler(MessageBoxHandler handler) {
    boxes().handler = std::move(handler);
}

const std::vector<Application::MessageBox>& Application::messageBoxLog() {
    return boxes().log;
}

void Application::clearMessageBoxLog() {
    boxes().log.clear();
}

}  // namespace fw
