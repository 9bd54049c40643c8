/*
 * Sets keys in one section of an ini file while leaving the other lines alone. updateIniText()
 * does the work on plain text in two passes: it rewrites the key lines it finds, then inserts
 * those it did not find. updateIniFile() wraps it with reading and with a replacement of the whole
 * file, so nothing is written until the new text is complete.
 */
#include "driver/IniUpdate.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "game/persistence/AtomicFile.h"

namespace driver {

namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The section a header line opens ("" when the line is no header).
bool headerOf(const std::string& line, std::string& name) {
    // Blanks around and inside the brackets do not count: "[ window ]" opens "window".
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = trim(t.substr(1, t.size() - 2));
    return true;
}

// The key of a "key = value" line, or "".
std::string keyOf(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') return {};
    const size_t eq = t.find('=');
    return eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
}

}  // namespace

std::string updateIniText(const std::string& text, const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<bool> written(keys.size(), false);
    std::string current;
    // Stays -1 until the section's header is seen, which later tells a missing section from one
    // without keys.
    long sectionEnd = -1;  // index after the section's last key line
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (headerOf(lines[i], name)) {
            current = name;
            // A header alone already gives a place to insert. If the section occurs twice, the
            // later one takes the missing keys.
            if (current == section) sectionEnd = static_cast<long>(i) + 1;
            continue;
        }
        if (current != section) continue;
        const std::string key = keyOf(lines[i]);
        // Comments and blank lines do not move the end. For "[a]", "x = 1", "", "[b]" it is 2, so
        // a new key of "a" lands above the blank line.
        if (!key.empty()) sectionEnd = static_cast<long>(i) + 1;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (key != keys[k].first) continue;
            // The line is built anew, so its old spacing goes. A key that occurs twice is replaced
            // at both places.
            lines[i] = keys[k].first + " = " + keys[k].second;
            written[k] = true;
        }
    }
    std::vector<std::string> missing;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (!written[k]) missing.push_back(keys[k].first + " = " + keys[k].second);
    }
    if (sectionEnd < 0 && !missing.empty()) {
        // One blank line parts the new section from the text before it, unless the text is empty
        // or already ends with one.
        if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        sectionEnd = static_cast<long>(lines.size());
    }
    // sectionEnd is still negative here only when nothing is missing, and then the insertion is
    // empty.
    lines.insert(lines.begin() + (sectionEnd < 0 ? 0 : sectionEnd), missing.begin(), missing.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool updateIniFile(const std::string& path, const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& keys, std::string& why) {
    // Through a symbolic link the file it ends at is read and replaced; the
    // link stays (as with the game database).
    const std::string target = AtomicFile::resolveLinks(path);
    std::string text;
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        std::ifstream in(target, std::ios::binary);
        if (!in) {
            why = "cannot read '" + target + "'";
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const std::string updated = updateIniText(text, section, keys);
    std::string reason;
    if (!AtomicFile::replace(target, updated.data(), updated.size(), &reason)) {
        why = "cannot replace '" + target + "' (" + reason + ")";
        return false;
    }
    return true;
}

}  // namespace driver
