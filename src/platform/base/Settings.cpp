#include "platform/base/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/base/Log.h"

extern char** environ;

namespace fw {

namespace {
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}
}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::setDefault(const std::string& key, const std::string& value, bool secret) {
    Entry& e = entries_[key];
    e.defaultValue = value;
    e.hasDefault = true;
    e.secret = e.secret || secret;
}

void Settings::set(const std::string& key, const std::string& value) {
    Entry& e = entries_[key];
    e.overrideValue = value;
    e.hasOverride = true;
}

void Settings::unset(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    it->second.hasOverride = false;
    it->second.hasEnv = false;
    it->second.hasFile = false;
}

bool Settings::loadIni(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        FW_LOGD("SETTINGS", "cannot read '%s'", path.c_str());
        return false;
    }
    std::string line, section;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = trim(std::string_view(t).substr(1, t.size() - 2));
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            FW_LOGD("SETTINGS", "%s:%d: no '=' in line, ignored", path.c_str(), lineNo);
            continue;
        }
        std::string key = trim(std::string_view(t).substr(0, eq));
        std::string value = trim(std::string_view(t).substr(eq + 1));
        if (!section.empty()) key = section + "." + key;
        Entry& e = entries_[key];
        e.fileValue = value;
        e.hasFile = true;
    }
    return true;
}

void Settings::loadEnvironment() {
    static const std::string prefix = "STONEWARDEN_";
    for (char** env = environ; env && *env; ++env) {
        std::string_view kv(*env);
        if (kv.substr(0, prefix.size()) != prefix) continue;
        size_t eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(kv.substr(prefix.size(), eq - prefix.size()));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value(kv.substr(eq + 1));
        // "net_main_host" may mean "net.main_host": prefer a known key.
        std::string key = name;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] != '_') continue;
            std::string dotted = name.substr(0, i) + "." + name.substr(i + 1);
            if (entries_.count(dotted)) {
                key = dotted;
                break;
            }
        }
        Entry& e = entries_[key];
        e.envValue = value;
        e.hasEnv = true;
    }
}

const Settings::Entry* Settings::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool Settings::has(const std::string& key) const {
    const Entry* e = find(key);
    return e && (e->hasOverride || e->hasEnv || e->hasFile || e->hasDefault);
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
    const Entry* e = find(key);
    if (!e) return fallback;
    if (e->hasOverride) return e->overrideValue;
    if (e->hasEnv) return e->envValue;
    if (e->hasFile) return e->fileValue;
    if (e->hasDefault) return e->defaultValue;
    return fallback;
}

long long Settings::getInt(const std::string& key, long long fallback) const {
    if (!has(key)) return fallback;
    std::string v = get(key);
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 0);
    return (end == v.c_str()) ? fallback : n;
}

double Settings::getDouble(const std::string& key, double fallback) const {
    if (!has(key)) return fallback;
    std::string v = get(key);
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    return (end == v.c_str()) ? fallback : n;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    if (!has(key)) return fallback;
    std::string v = get(key);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

bool Settings::isSecret(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->secret;
}

std::map<std::string, std::string> Settings::describe() const {
    std::map<std::string, std::string> out;
    for (auto& [k, e] : entries_) {
        if (!has(k)) continue;
        out[k] = e.secret ? "***" : get(k);
    }
    return out;
}

void Settings::reset() { entries_.clear(); }

}  // namespace fw
