/*
 * Answers the C-linkage device queries from one constant table that ties a function name to a
 * setting key and a fallback text. A value query registers the table's defaults, counts itself by
 * name, finds its row and reads the setting afresh, so a changed setting shows on the next call.
 * The counters and the text results live in function-local statics without locking, which is why
 * calls must stay on one thread.
 */
#include "platform/jni/JniBridge.h"

#include <cstdlib>
#include <map>

#include "platform/base/Settings.h"

// The desktop's app package is this build: its version is the project's.
#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif
#ifndef SW_VERSION_CODE
// Must expand to a quoted string, since the table stores fallbacks as text.
#define SW_VERSION_CODE "0"
#endif

namespace {

// One row per profile value: the setting that answers and the value the
// phone build gives when the Java method is missing.
struct ProfileKey {
    // Matched exactly, case included, against the literal the wrapper passes; note the ending of
    // getNetStatusJni.
    const char* function;
    const char* setting;
    // Text even for the integer functions: intCall turns "3" into 3 with atoi.
    const char* fallback;
    bool secret;
};

constexpr ProfileKey kProfile[] = {
    {"getAppIdJNI", "device.app_id", "-1", false},
    {"getAppKeyJNI", "device.app_key", "", true},
    {"getAppSecretJNI", "device.app_secret", "", true},
    {"getSwitchTypeJNI", "device.switch_type", "1", false},
    {"getDeviceIdJNI", "device.device_id", "", false},
    {"getMacAddrJNI", "device.mac", "", false},
    {"getSdkVersionJNI", "device.sdk_version", "", false},
    {"getModelJNI", "device.model", "", false},
    {"getVersionCodeJNI", "device.version_code", SW_VERSION_CODE, false},
    {"getVersionNameJNI", "device.version_name", SW_VERSION, false},
    {"getNettypeJNI", "device.net_type", "", false},
    {"getOperateNameJNI", "device.operator_name", "", false},
    {"getChannelJNI", "device.channel", "0", false},
    {"getNetStatusJni", "device.net_status", "3", false},
};

std::map<std::string, int, std::less<>>& counts() {
    static std::map<std::string, int, std::less<>> c;
    return c;
}

const ProfileKey& keyOf(std::string_view function) {
    for (const ProfileKey& k : kProfile) {
        if (function == k.function) return k;
    }
    // A name without a row would read device.app_id, so a new wrapper needs its row first.
    return kProfile[0];  // unreachable: every caller names a row of the table
}

// The answer of a text function; the storage lives until the next call of
// the same function.
const char* textCall(const char* function) {
    fw::jni::registerDeviceProfile();
    ++counts()[function];
    static std::map<std::string, std::string, std::less<>> results;
    const ProfileKey& k = keyOf(function);
    std::string& slot = results[function];
    // Map nodes stay put when other names are inserted, so this assignment can invalidate only the
    // pointer handed out earlier for the same function.
    slot = fw::Settings::instance().get(k.setting, k.fallback);
    return slot.c_str();
}

int intCall(const char* function) {
    fw::jni::registerDeviceProfile();
    ++counts()[function];
    const ProfileKey& k = keyOf(function);
    return static_cast<int>(fw::Settings::instance().getInt(k.setting, std::atoi(k.fallback)));
}

}  // namespace

namespace fw::jni {

void registerDeviceProfile() {
    Settings& s = Settings::instance();
    for (const ProfileKey& k : kProfile) s.setDefault(k.setting, k.fallback, k.secret);
}

int callCount(std::string_view function) {
    // Uses find, not operator[], so asking about a function that was never called gives 0 without
    // adding an entry.
    auto it = counts().find(function);
    return it == counts().end() ? 0 : it->second;
}

// Leaves the stored text results alone, so pointers already handed out survive a reset.
void resetCallCounts() { counts().clear(); }

}  // namespace fw::jni

extern "C" {
const char* getAppIdJNI(void) { return textCall("getAppIdJNI"); }
const char* getAppKeyJNI(void) { return textCall("getAppKeyJNI"); }
const char* getAppSecretJNI(void) { return textCall("getAppSecretJNI"); }
const char* getSwitchTypeJNI(void) { return textCall("getSwitchTypeJNI"); }
const char* getDeviceIdJNI(void) { return textCall("getDeviceIdJNI"); }
const char* getMacAddrJNI(void) { return textCall("getMacAddrJNI"); }
const char* getSdkVersionJNI(void) { return textCall("getSdkVersionJNI"); }
const char* getModelJNI(void) { return textCall("getModelJNI"); }
const char* getVersionCodeJNI(void) { return textCall("getVersionCodeJNI"); }
const char* getVersionNameJNI(void) { return textCall("getVersionNameJNI"); }
const char* getNettypeJNI(void) { return textCall("getNettypeJNI"); }
const char* getOperateNameJNI(void) { return textCall("getOperateNameJNI"); }

void initBannerJNI(void) {
    fw::jni::registerDeviceProfile();
    // Counted directly because this name has no table row; textCall would answer with the first
    // row.
    ++counts()["initBannerJNI"];
}

void openFeedbackJNI(void) {
    fw::jni::registerDeviceProfile();
    ++counts()["openFeedbackJNI"];
}

int getChannelJNI(void) { return intCall("getChannelJNI"); }
int getNetStatusJni(void) { return intCall("getNetStatusJni"); }
}
