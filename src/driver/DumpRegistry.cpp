/*
 * Holds the dumps in one map sorted by name, where an entry has either a JSON provider or a text
 * provider filled in. Both registration calls go through addEntry, which does the checking, and
 * the two readers then branch on which provider is set: run parses text into JSON, print turns
 * JSON into text. Providers are called afresh for each request and nothing is cached, so a dump
 * shows the state at that moment.
 */
#include "driver/DumpRegistry.h"

#include "platform/base/Log.h"

namespace driver {

DumpRegistry& DumpRegistry::instance() {
    static DumpRegistry registry;
    return registry;
}

bool DumpRegistry::add(const std::string& name, const std::string& description, DumpProvider provider) {
    return addEntry(name, Entry{description, std::move(provider), {}});
}

bool DumpRegistry::addText(const std::string& name, const std::string& description, TextDumpProvider provider) {
    return addEntry(name, Entry{description, {}, std::move(provider)});
}

bool DumpRegistry::addEntry(const std::string& name, Entry entry) {
    // Once this test has passed one provider is set, so run and print may fall through to the
    // other kind without checking it; calling an empty std::function would throw.
    if ((!entry.provider && !entry.text) || name.empty() || name.find_first_of(" \t") != std::string::npos) {
        FW_LOGD("DRIVER", "dump '%s' not registered: empty provider or bad name", name.c_str());
        return false;
    }
    if (entries_.count(name)) {
        FW_LOGD("DRIVER", "dump '%s' is already registered", name.c_str());
        return false;
    }
    entries_.emplace(name, std::move(entry));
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
    if (it->second.provider) return it->second.provider();
    std::string text;
    it->second.text(text);
    std::vector<nlohmann::json> out;
    std::size_t at = 0;
    // For "{}\n{}" the first round parses characters 0 and 1 and moves on to 3; the second finds
    // no newline, stops at the size 5 and leaves with at = 6, so a last line without a newline
    // still counts.
    while (at < text.size()) {
        std::size_t stop = text.find('\n', at);
        if (stop == std::string::npos) stop = text.size();
        nlohmann::json line = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                    text.begin() + static_cast<std::ptrdiff_t>(stop), nullptr, false);
        if (line.is_discarded()) FW_LOGD("DRIVER", "dump '%s' printed a line that is not JSON", name.c_str());
        else out.push_back(std::move(line));
        at = stop + 1;
    }
    return out;
}

void DumpRegistry::print(const std::string& name, std::string& out) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    if (it->second.text) {
        it->second.text(out);
        return;
    }
    // The replace handler matters: the library's default is to throw on invalid UTF-8.
    for (const nlohmann::json& line : it->second.provider())
        out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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
