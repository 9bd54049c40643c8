// includecheck: holds the game's #include lines to its layering.
//
// The folders directly under game/ are layers, ranked bottom to top in one
// table (IncludeCheck.cpp). Two rules:
//   - a file includes only its own folder or lower-ranked ones; folders of
//     equal rank (battle, screens) do not include each other, and a folder
//     missing from the table is an error until it is given a rank;
//   - no include circle: a node is a header together with the .cpp of the
//     same path stem, an edge is an `#include "game/..."` line, and no two
//     nodes may reach each other.
// Every finding reads `file:line: <what> (<from-folder> includes <to-folder>)`.
//
// The folder-level graph (edges with their include-line counts, layer by
// layer) is written as a Markdown block between two marker lines, which the
// architecture document embeds; --check-doc fails when the embedded copy is
// stale.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace includecheck {

// One `#include "game/..."` line. Paths are relative to the source root
// ("game/data/DataModel.h").
struct IncludeLine {
    std::string file;
    int line = 0;
    std::string target;
};

// The .h/.cpp files under <root>/game (sorted) and their game includes in
// file and line order.
struct SourceTree {
    std::vector<std::string> files;
    std::vector<IncludeLine> includes;
};

// Reads every .h/.cpp under `root`/game. False (and `tree` left empty) when
// that folder does not exist.
[[nodiscard]] bool scanTree(const std::filesystem::path& root, SourceTree& tree);

// One broken rule, at the line that breaks it.
struct Finding {
    std::string file;
    int line = 0;
    std::string what;
    std::string fromFolder;
    std::string toFolder;
};

// The layer rule's findings: every file in a folder the table does not
// rank, and every include line that goes up, sideways or into an unranked
// folder.
[[nodiscard]] std::vector<Finding> checkLayers(const SourceTree& tree);

// Each circle as the include lines that make it, in order: the first line's
// target is the second line's file's node, and so on, and the last line
// leads back to the first line's file. Every node of a strongly connected
// group of more than one node lies on at least one returned circle.
[[nodiscard]] std::vector<std::vector<IncludeLine>> findCircles(const SourceTree& tree);

// The Markdown block of the folder-level include graph, marker lines included.
[[nodiscard]] std::string graphBlock(const SourceTree& tree);

// The command line without the program name; returns the exit code: 0 clean,
// 1 a rule is broken (or the document is stale), 2 a usage or file error.
//   includecheck [--graph FILE] [--check-doc FILE] [--allow-circles FILE] SRC_ROOT
// --allow-circles names a file of circles that are known and being removed
// (one a line, its node stems separated by spaces; '#' starts a comment):
// a circle whose nodes all lie in one listed line is reported as a note.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace includecheck
