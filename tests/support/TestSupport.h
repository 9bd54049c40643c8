// Small helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

namespace swtest {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    // path() + "/" + name
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole-file helpers; readFile returns "" for a missing file.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The command words of a driver script, in order (comments and blank
// lines left out), for tests that hold a script to what a player can do.
std::vector<std::string> scriptCommandWords(const std::string& script);

// What a program a test ran left behind: its exit code and its output.
struct RunOutcome {
    int code = -1;
    std::string out;
    std::string err;
};

// The source tree and the build tree of this build.
std::string sourceDir();
std::string binaryDir();

}  // namespace swtest
