#include "driver/DumpRegistry.h"

#include "platform/base/Log.h"

namespace driver {

DumpRegistry& DumpRegistry::instance() {
    static DumpRegistry registry;
    return registry;
}

bool DumpRegistry::add(const std::string& name, const std::string& description, DumpProvider provider) {
    if (!provider || name.empty() || name.find_first_of(" \t") != std::string::npos) {
        FW_LOGD("DRIVER", "dump '%s' not registered: empty provider or bad name", name.c_str());
        return false;
    }
    if (entries_.count(name)) {
        FW_LOGD("DRIVER", "dump '%s' is already registered", name.c_str());
        return false;
    }
    entries_.emplace(name, Entry{description, std::move(provider)});
    return true;
}

bool DumpRegistry::remove(const std::string& name) {
    return entries_.erase(name) != 0;
}

bool DumpRegistry::has(const std::string& name) const {
    return entries_.count(name) != 0;
}

std::vector<nlohmann::json> DumpRegistry::run(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return {};
    return it->second.provider();
}

std::map<std::string, std::string> DumpRegistry::describe() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, entry] : entries_) out.emplace(name, entry.description);
    return out;
}

std::string DumpRegistry::namesList() const {
    std::string out;
    for (const auto& [name, entry] : entries_) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace driver
