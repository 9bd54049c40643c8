// Named dumps for the driver's `dump NAME` command. A dump provider returns
// a list of JSON objects; the driver prints each as one line on standard
// output, so a script's reader can split the output by lines.
//
// The driver registers "scene" and "audio" itself. Game code registers its
// own at start-up (the game's application delegate, before the script runs):
//
//   driver::DumpRegistry::instance().add("model", "the game state hub",
//       [] { return std::vector<nlohmann::json>{ DataModel::getModel()->toJson() }; });
//
// A dump printed many times a second may be a text provider instead: it
// appends its lines (each a JSON object and "\n") to a string, written
// with fw::JsonLine so that no json objects are built:
//
//   registry.addText("battle", "the running battle", [](std::string& out) { ... });
//
// Providers run on the main loop between frames, so they may read the node
// tree and game state freely; they must not change it.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace driver {

using DumpProvider = std::function<std::vector<nlohmann::json>()>;
using TextDumpProvider = std::function<void(std::string& out)>;

class DumpRegistry {
public:
    // The registry the driver reads. Lives for the whole process.
    static DumpRegistry& instance();

    // Registers `provider` under `name` (a single word). False (and one
    // "DRIVER" debug line) when the name is taken or the provider is empty;
    // the first registration stays.
    bool add(const std::string& name, const std::string& description, DumpProvider provider);
    // The same for a provider of text lines.
    bool addText(const std::string& name, const std::string& description, TextDumpProvider provider);
    // Forgets `name`; false when it was not registered.
    bool remove(const std::string& name);
    [[nodiscard]] bool has(const std::string& name) const;
    // Runs the provider of `name`; an empty list when there is none. A text
    // provider's lines are parsed (a line that is not JSON is left out, with
    // a "DRIVER" debug line).
    [[nodiscard]] std::vector<nlohmann::json> run(const std::string& name) const;
    // Appends the output of `name` to `out`: one line per object, compact,
    // invalid UTF-8 replaced. Nothing when there is no such dump.
    void print(const std::string& name, std::string& out) const;
    // Names and descriptions in name order (for error messages and --help).
    [[nodiscard]] std::map<std::string, std::string> describe() const;
    // The names joined with ", " ("audio, scene").
    [[nodiscard]] std::string namesList() const;

private:
    struct Entry {
        std::string description;
        DumpProvider provider;
        TextDumpProvider text;
    };
    bool addEntry(const std::string& name, Entry entry);
    std::map<std::string, Entry> entries_;
};

}  // namespace driver
