/*
 * Keeps the app and device texts, the location and the ad configuration in statics behind the
 * class's static functions. A getter goes through its Cached entry, which asks the JNI bridge on
 * first use and answers from memory afterwards; the matching setter writes the same entry
 * directly. The location and the configuration are reference-counted objects held here. Nothing is
 * locked, so the calls must stay on one thread.
 */
#include "game/online/CCMyComm.h"

#include <optional>

#include "platform/jni/JniBridge.h"

namespace {

// One cached value: filled by its bridge function on first use.
struct Cached {
    const char* (*fetch)();
    std::optional<std::string> value;

    // A null from the bridge is stored as an empty text, which still counts as a value, so the
    // fetch is not repeated.
    const std::string& get() {
        if (!value) {
            const char* text = fetch();
            value = text ? text : "";
        }
        return *value;
    }
};

Cached g_appId{&getAppIdJNI, {}};
Cached g_appKey{&getAppKeyJNI, {}};
Cached g_appSecret{&getAppSecretJNI, {}};
Cached g_switchType{&getSwitchTypeJNI, {}};
Cached g_deviceId{&getDeviceIdJNI, {}};
Cached g_macAddr{&getMacAddrJNI, {}};
Cached g_sdkVersion{&getSdkVersionJNI, {}};
Cached g_model{&getModelJNI, {}};
Cached g_versionCode{&getVersionCodeJNI, {}};
Cached g_versionName{&getVersionNameJNI, {}};
Cached g_nettype{&getNettypeJNI, {}};
Cached g_operateName{&getOperateNameJNI, {}};

// resetForTests clears exactly the entries listed here; a Cached added above but not here would
// keep its text across a reset.
Cached* const kAll[] = {&g_appId,   &g_appKey,      &g_appSecret,   &g_switchType, &g_deviceId, &g_macAddr,
                        &g_sdkVersion, &g_model, &g_versionCode, &g_versionName, &g_nettype,  &g_operateName};

fw::RefPtr<LocationData>& location() {
    static fw::RefPtr<LocationData> l;
    return l;
}

fw::RefPtr<ConfigureData>& configure() {
    static fw::RefPtr<ConfigureData> c;
    return c;
}

}  // namespace

const std::string& CCMyComm::getAppId() { return g_appId.get(); }
const std::string& CCMyComm::getAppKey() { return g_appKey.get(); }
const std::string& CCMyComm::getAppSecret() { return g_appSecret.get(); }
const std::string& CCMyComm::getSwitchType() { return g_switchType.get(); }
const std::string& CCMyComm::getDeviceId() { return g_deviceId.get(); }
const std::string& CCMyComm::getMacAddr() { return g_macAddr.get(); }
const std::string& CCMyComm::getSdkVersion() { return g_sdkVersion.get(); }
const std::string& CCMyComm::getModel() { return g_model.get(); }
const std::string& CCMyComm::getVersionCode() { return g_versionCode.get(); }
const std::string& CCMyComm::getVersionName() { return g_versionName.get(); }
const std::string& CCMyComm::getNettype() { return g_nettype.get(); }
const std::string& CCMyComm::getOperateName() { return g_operateName.get(); }

// A value set before the first get keeps the bridge from being asked, even when the value is
// empty. A reference handed out by an earlier get shows the new text, because the string is
// assigned in place.
void CCMyComm::setAppId(const std::string& v) { g_appId.value = v; }
void CCMyComm::setAppKey(const std::string& v) { g_appKey.value = v; }
void CCMyComm::setAppSecret(const std::string& v) { g_appSecret.value = v; }
void CCMyComm::setSwitchType(const std::string& v) { g_switchType.value = v; }
void CCMyComm::setDeviceId(const std::string& v) { g_deviceId.value = v; }
void CCMyComm::setMacAddr(const std::string& v) { g_macAddr.value = v; }
void CCMyComm::setSdkVersion(const std::string& v) { g_sdkVersion.value = v; }
void CCMyComm::setModel(const std::string& v) { g_model.value = v; }
void CCMyComm::setVersionCode(const std::string& v) { g_versionCode.value = v; }
void CCMyComm::setVersionName(const std::string& v) { g_versionName.value = v; }
void CCMyComm::setNettype(const std::string& v) { g_nettype.value = v; }
void CCMyComm::setOperateName(const std::string& v) { g_operateName.value = v; }

LocationData* CCMyComm::getLocation() {
    if (!location()) location() = fw::RefPtr<LocationData>::adopt(new LocationData());
    return location().get();
}

// Puts a new object in place of the old one, so a pointer from an earlier getLocation stays valid
// only while someone else holds a reference.
void CCMyComm::setLocation(const std::string& latitude, const std::string& longitude) {
    location() = fw::RefPtr<LocationData>::adopt(new LocationData(latitude, longitude));
}

void CCMyComm::setConfigure(ConfigureData* c) { configure() = c; }
ConfigureData* CCMyComm::getConfigure() { return configure().get(); }

void CCMyComm::initBanner() {
    ConfigureData* c = getConfigure();
    // With no configuration the banner is shown, whereas ConfigureUtil::isBannerOn answers false
    // then. A default record has "1" here and keeps the banner off.
    if (c && !ConfigureData::isOn(c->banner_switch)) return;
    initBannerJNI();
}

void CCMyComm::openFeedback() { openFeedbackJNI(); }

int CCMyComm::getAppChannel() { return getChannelJNI(); }

void CCMyComm::resetForTests() {
    for (Cached* c : kAll) c->value.reset();
    location() = nullptr;
    configure() = nullptr;
}
