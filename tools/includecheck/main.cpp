// includecheck: checks the layering of the game's #include lines, and writes
// or checks the folder-level include graph (see IncludeCheck.h).
//
//   includecheck [--graph FILE] [--check-doc FILE] [--allow-circles FILE] SRC_ROOT
#include <iostream>
#include <string>
#include <vector>

#include "IncludeCheck.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return includecheck::run(args, std::cout, std::cerr);
}
