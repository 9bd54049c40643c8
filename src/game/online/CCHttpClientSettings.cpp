// The HTTP client's time-outs, settings of every build (the libcurl
// transfers and the browser's fetch read the same ones).
#include <string>

#include "game/online/CCHttpClient.h"
#include "platform/base/Settings.h"

namespace {

constexpr char kConnectTimeoutKey[] = "http.connect_timeout";
constexpr char kTransferTimeoutKey[] = "http.transfer_timeout";

}  // namespace

void CCHttpClient::registerSettings() {
    fw::Settings& s = fw::Settings::instance();
    s.setDefault(kConnectTimeoutKey, std::to_string(kDefaultConnectTimeout));
    s.setDefault(kTransferTimeoutKey, std::to_string(kDefaultTransferTimeout));
    s.setIntRange(kConnectTimeoutKey, 1, kMaxTimeout);
    s.setIntRange(kTransferTimeoutKey, 1, kMaxTimeout);
}

int CCHttpClient::getTimeoutForConnect() const {
    registerSettings();
    return static_cast<int>(fw::Settings::instance().getInt(kConnectTimeoutKey, kDefaultConnectTimeout));
}

int CCHttpClient::getTimeoutForRead() const {
    registerSettings();
    return static_cast<int>(fw::Settings::instance().getInt(kTransferTimeoutKey, kDefaultTransferTimeout));
}
