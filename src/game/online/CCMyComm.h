// The native face of the app's Java side: app credentials and device facts
// (each fetched once per run through the JNI bridge and cached), the
// location sent with the login, and the current ad configuration.
//
// Main thread only. The texts returned by the getters stay valid for the
// run (until resetForTests).
#pragma once

#include <string>

#include "game/online/ConfigureData.h"
#include "game/online/LocationData.h"
#include "platform/base/RefPtr.h"

class CCMyComm {
public:
    [[nodiscard]] static const std::string& getAppId();
    [[nodiscard]] static const std::string& getAppKey();     // never log it
    [[nodiscard]] static const std::string& getAppSecret();  // never log it
    [[nodiscard]] static const std::string& getSwitchType();
    [[nodiscard]] static const std::string& getDeviceId();   // sent as `imei`
    [[nodiscard]] static const std::string& getMacAddr();    // sent as `mac`
    [[nodiscard]] static const std::string& getSdkVersion(); // sent as `sdk_version`
    [[nodiscard]] static const std::string& getModel();
    [[nodiscard]] static const std::string& getVersionCode();
    [[nodiscard]] static const std::string& getVersionName();
    [[nodiscard]] static const std::string& getNettype();      // sent as `nettype`
    [[nodiscard]] static const std::string& getOperateName();  // sent as `operate_name`

    // Replace a cached value (nothing in the game calls them).
    static void setAppId(const std::string& v);
    static void setAppKey(const std::string& v);
    static void setAppSecret(const std::string& v);
    static void setSwitchType(const std::string& v);
    static void setDeviceId(const std::string& v);
    static void setMacAddr(const std::string& v);
    static void setSdkVersion(const std::string& v);
    static void setModel(const std::string& v);
    static void setVersionCode(const std::string& v);
    static void setVersionName(const std::string& v);
    static void setNettype(const std::string& v);
    static void setOperateName(const std::string& v);

    // The cached location; made as ("0", "0") on first use.
    [[nodiscard]] static LocationData* getLocation();
    static void setLocation(const std::string& latitude, const std::string& longitude);

    // The current ad configuration (held); null until one is loaded.
    static void setConfigure(ConfigureData* configure);
    [[nodiscard]] static ConfigureData* getConfigure();

    // Shows the ad banner unless a configuration is current whose
    // banner_switch is not "2".
    static void initBanner();
    // Opens the Java side's feedback screen.
    static void openFeedback();
    // The build's channel code (0 when unknown).
    [[nodiscard]] static int getAppChannel();

    // Forgets every cached value and the configuration (tests).
    static void resetForTests();
};
