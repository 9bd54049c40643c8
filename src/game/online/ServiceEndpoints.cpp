/*
 * Builds the service URLs and supplies the signing key from the settings. The defaults are
 * registered before each read, so callers need no setup call first. The three URL functions differ
 * just in the host setting they name.
 */
#include "game/online/ServiceEndpoints.h"

#include "platform/base/Settings.h"

namespace {

// Each path starts with "/", so trailing slashes are removed from the host, however many there
// are: "host//" with "/log" gives "host/log". A host of slashes alone becomes empty, leaving just
// the path.
std::string join(const char* hostKey, const char* path) {
    ServiceEndpoints::registerSettings();
    std::string host = fw::Settings::instance().get(hostKey, ServiceEndpoints::kDefaultHost);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + path;
}

}  // namespace

void ServiceEndpoints::registerSettings() {
    fw::Settings& s = fw::Settings::instance();
    s.setDefault("net.main_host", kDefaultHost);
    s.setDefault("net.ad_host", kDefaultHost);
    s.setDefault("net.log_host", kDefaultHost);
    s.setDefault("net.sign_key", kDefaultSigningKey, true);
}

std::string ServiceEndpoints::mainUrl(const char* path) { return join("net.main_host", path); }
std::string ServiceEndpoints::adUrl(const char* path) { return join("net.ad_host", path); }
std::string ServiceEndpoints::logUrl(const char* path) { return join("net.log_host", path); }

std::string ServiceEndpoints::signingKey() {
    registerSettings();
    return fw::Settings::instance().get("net.sign_key", kDefaultSigningKey);
}
