// The desktop stand-in for the app's Java side.
//
// On the phone these C-linkage functions call static Java methods through
// JNI. Off the phone there is no Java side: each function answers from the
// device profile in fw::Settings ("device.*" keys, listed below), and a key
// the profile does not set answers with the value the phone build gives when
// the Java method cannot be found (app id "-1", switch type "1", every other
// text empty, network status 3, channel 0).
//
//   function              setting               fallback
//   getAppIdJNI           device.app_id         "-1"
//   getAppKeyJNI          device.app_key        ""   (secret)
//   getAppSecretJNI       device.app_secret     ""   (secret)
//   getSwitchTypeJNI      device.switch_type    "1"
//   getDeviceIdJNI        device.device_id      ""
//   getMacAddrJNI         device.mac            ""
//   getSdkVersionJNI      device.sdk_version    ""
//   getModelJNI           device.model          ""
//   getVersionCodeJNI     device.version_code   the build's version code
//   getVersionNameJNI     device.version_name   the build's version
//   getNettypeJNI         device.net_type       ""
//   getOperateNameJNI     device.operator_name  ""
//   getChannelJNI         device.channel        0
//   getNetStatusJni       device.net_status     3
//
// Text results point into storage owned by the bridge and stay valid until
// the same function is called again; callers copy them at once. Every
// function is for the main thread only.
#pragma once

#include <string>
#include <string_view>

extern "C" {
const char* getAppIdJNI(void);
const char* getAppKeyJNI(void);
const char* getAppSecretJNI(void);
const char* getSwitchTypeJNI(void);
const char* getDeviceIdJNI(void);
const char* getMacAddrJNI(void);
const char* getSdkVersionJNI(void);
const char* getModelJNI(void);
const char* getVersionCodeJNI(void);
const char* getVersionNameJNI(void);
const char* getNettypeJNI(void);
const char* getOperateNameJNI(void);
// Shows the ad banner (the desktop records the call only).
void initBannerJNI(void);
// Opens the Java side's own feedback screen (recorded only).
void openFeedbackJNI(void);
// The integer channel code of the build.
int getChannelJNI(void);
// The game's network status: 1 connected; 2 or 3 not.
int getNetStatusJni(void);
}

namespace fw::jni {

// Registers the device profile keys with their fallback values as built-in
// defaults (the app key and secret as secret settings). Idempotent; every
// bridge function runs it, and the driver runs it before it reads
// STONEWARDEN_* variables so that STONEWARDEN_DEVICE_APP_ID reaches
// "device.app_id".
void registerDeviceProfile();

// How often a bridge function has been called since the last reset (by its
// C name, e.g. "getAppIdJNI"): tests use it to see that values are cached.
[[nodiscard]] int callCount(std::string_view function);
void resetCallCounts();

}  // namespace fw::jni
