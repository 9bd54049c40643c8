// The ad switches: loads the last stored configuration of this app and
// switch type from base.db at once, then fetches a fresh one from the ad
// service; the current configuration is published through
// CCMyComm::setConfigure.
#pragma once

#include "game/online/CCHttpRequest.h"
#include "game/online/ConfigureData.h"
#include "platform/base/RefPtr.h"

// A listener of the configuration: a member function without arguments.
using SEL_ConfigureListener = void (fw::Ref::*)();

class ConfigureUtil : public fw::Ref {
public:
    static ConfigureUtil* instance();
    static void destroyInstance();  // tests

    // Loads the stored rows (each one read becomes current in turn), calls
    // the listener when that query ran, then sends the fetch; returns the
    // request.
    CCHttpRequest* getConfigure();
    // Remembers the listener (held), then the same.
    CCHttpRequest* getConfigure(fw::Ref* target, SEL_ConfigureListener selector);
    template <class T>
    CCHttpRequest* getConfigure(T* target, void (T::*listener)()) {
        return getConfigure(static_cast<fw::Ref*>(target), static_cast<SEL_ConfigureListener>(listener));
    }

    // Row callback over ad_switch_config rows (context: the ConfigureUtil).
    static int loadRecord(void* context, int columnCount, char** values, char** names);
    // The fetch handler: a parsed answer becomes current, is published and
    // stored (insert, or update of the row with the same id); the listener
    // is called in every case. The body is used whatever the status.
    void getConfigureEnd(fw::Ref* sender, void* data);

    // Makes a record current and publishes it.
    void setConfigureData(ConfigureData* configure);
    [[nodiscard]] ConfigureData* getConfigureData() const { return current_.get(); }

    // banner_switch / recommand_switch / qian_switch of the current
    // configuration is "2"; false while none is current.
    [[nodiscard]] bool isBannerOn() const;
    [[nodiscard]] bool isRecommandOn() const;
    [[nodiscard]] bool isOfferOn() const;

private:
    ConfigureUtil() = default;
    void callListener();

    fw::RefPtr<ConfigureData> current_;
    fw::RefPtr<fw::Ref> listenerTarget_;
    SEL_ConfigureListener listener_ = nullptr;
};
