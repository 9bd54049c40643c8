/*
 * Implements the tests' temporary folders, binary file access, build locations and script word
 * extraction.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace swtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-test-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X characters in place, so the pattern
    // holds the real path only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifndef SW_SOURCE_DIR
// Used when the build defines no path: the current working directory.
#define SW_SOURCE_DIR "."
#endif
#ifndef SW_BINARY_DIR
#define SW_BINARY_DIR "."
#endif

std::string sourceDir() { return SW_SOURCE_DIR; }
std::string binaryDir() { return SW_BINARY_DIR; }

std::vector<std::string> scriptCommandWords(const std::string& script) {
    std::vector<std::string> words;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::string word;
        std::istringstream(line) >> word;
        // Extraction skips leading blanks, so an indented # line is dropped too; a blank line
        // leaves the word empty.
        if (!word.empty() && word[0] != '#') words.push_back(word);
    }
    return words;
}

}  // namespace swtest
