// [SECTION] Layer table
// [SECTION] Scanning
// [SECTION] Layer rule
// [SECTION] Circles
// [SECTION] Folder graph
// [SECTION] Command line
#include "IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace includecheck {

namespace fs = std::filesystem;

namespace {

// [SECTION] Layer table

// The folders of game/, bottom to top. Equal ranks are siblings that may
// not include each other.
struct Layer {
    std::string_view folder;
    // A folder may include itself and folders of a strictly lower rank.
    int rank = 0;
};
// A new folder in game/ needs a row here, or checkLayers reports each of its files. The order of
// rows with equal rank is also their order in the folder graph.
constexpr Layer kLayers[] = {
    {"security", 0}, {"records", 1}, {"persistence", 2}, {"data", 3},    {"kit", 4},
    {"online", 5},   {"app", 6},     {"battle", 7},      {"screens", 7}, {"shell", 8},
};

// Unlisted folders have no rank, and neither has "", so a file directly in game/ counts as
// unranked.
std::optional<int> rankOf(std::string_view folder) {
    for (const Layer& layer : kLayers) {
        if (layer.folder == folder) return layer.rank;
    }
    return std::nullopt;
}

// "game/battle/hud/X.h" -> "battle"; "" for a file directly in game/.
std::string folderOf(const std::string& path) {
    // For "game/battle/hud/X.h" `begin` is 5 and `end` is 11, which cuts out "battle". "game/X.h"
    // has no second slash and gives "".
    const std::size_t begin = path.find('/') + 1;
    const std::size_t end = path.find('/', begin);
    return end == std::string::npos ? std::string() : path.substr(begin, end - begin);
}

// "game/data/DataModel.cpp" -> "game/data/DataModel": the header and its
// .cpp are one node.
std::string nodeOf(const std::string& path) {
    // Only the last extension goes: "game/kit/A.b.cpp" becomes "game/kit/A.b", a different node
    // from "game/kit/A".
    return fs::path(path).replace_extension().generic_string();
}

}  // namespace

// [SECTION] Scanning

namespace {

bool isSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}

void scanFile(const fs::path& root, const std::string& file, std::vector<IncludeLine>& out) {
    // Takes only quoted includes that begin with "game/"; angle brackets and paths relative to the
    // including file are passed over. The match is on text alone, so an include inside a disabled
    // #if counts, while one behind "//" does not.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"(game/[^"]+)")re");
    std::ifstream in(root / file);
    std::string text;
    std::smatch match;
    for (int line = 1; std::getline(in, text); ++line) {
        if (std::regex_search(text, match, kInclude)) out.push_back({file, line, match[1].str()});
    }
}

}  // namespace

bool scanTree(const fs::path& root, SourceTree& tree) {
    tree = SourceTree();
    std::error_code error;
    if (!fs::is_directory(root / "game", error)) return false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "game", error)) {
        if (entry.is_regular_file() && isSource(entry.path())) {
            // Stored relative to the root with forward slashes, the same form as the include
            // targets, so that both map to the same folders and nodes.
            tree.files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Directory iteration has no fixed order. Sorting the files, and scanning them in that order,
    // makes the findings and the circles come out the same on every run.
    std::sort(tree.files.begin(), tree.files.end());
    for (const std::string& file : tree.files) scanFile(root, file, tree.includes);
    return true;
}

// [SECTION] Layer rule

namespace {

// What is wrong with `from` including `to`; empty when nothing is.
std::string_view layerProblem(const std::string& from, const std::string& to) {
    // Tested in this order because the rank comparisons need both values. By the table, data (3)
    // including kit (4) is upward, battle (7) including screens (7) is sibling, and kit including
    // data gives no problem.
    const std::optional<int> fromRank = rankOf(from);
    const std::optional<int> toRank = rankOf(to);
    if (!fromRank || from == to) return {};  // an unranked file is reported once, by itself
    if (!toRank) return "include into a folder not in the layer table";
    if (*toRank > *fromRank) return "upward include";
    if (*toRank == *fromRank) return "sibling include";
    return {};
}

}  // namespace

std::vector<Finding> checkLayers(const SourceTree& tree) {
    std::vector<Finding> findings;
    for (const std::string& file : tree.files) {
        const std::string folder = folderOf(file);
        if (!rankOf(folder)) findings.push_back({file, 1, "folder not in the layer table", folder, ""});
    }
    for (const IncludeLine& include : tree.includes) {
        const std::string from = folderOf(include.file);
        const std::string to = folderOf(include.target);
        const std::string_view problem = layerProblem(from, to);
        if (!problem.empty())
            findings.push_back({include.file, include.line, std::string(problem), from, to});
    }
    return findings;
}

// [SECTION] Circles

namespace {

// The node graph: node names sorted, and per node its outgoing edges, each
// carried by the first include line that makes it.
struct NodeGraph {
    // A node's number is its position in this sorted list, so comparing numbers is comparing
    // names.
    std::vector<std::string> names;
    // The pointers lead into the tree's `includes`, so the tree must outlive the graph and its
    // list must not change meanwhile.
    std::vector<std::map<int, const IncludeLine*>> edges;
};

NodeGraph buildGraph(const SourceTree& tree) {
    std::set<std::string> names;
    for (const std::string& file : tree.files) names.insert(nodeOf(file));
    for (const IncludeLine& include : tree.includes) {
        names.insert(nodeOf(include.file));
        // A target may name a file that was not scanned. It still becomes a node, so indexOf finds
        // an exact match for every path it is given.
        names.insert(nodeOf(include.target));
    }
    NodeGraph graph;
    graph.names.assign(names.begin(), names.end());
    graph.edges.resize(graph.names.size());
    auto indexOf = [&](const std::string& path) {
        auto it = std::lower_bound(graph.names.begin(), graph.names.end(), nodeOf(path));
        return static_cast<int>(it - graph.names.begin());
    };
    for (const IncludeLine& include : tree.includes) {
        const int from = indexOf(include.file);
        const int to = indexOf(include.target);
        // emplace keeps an existing entry, so the first include line stays on the edge. Leaving
        // out from == to drops a .cpp including its own header, which would otherwise be a loop of
        // one node.
        if (from != to) graph.edges[from].emplace(to, &include);
    }
    return graph;
}

// Tarjan's strongly connected components; only groups of two or more.
std::vector<std::vector<int>> stronglyConnected(const NodeGraph& graph) {
    const int count = static_cast<int>(graph.names.size());
    // `order` is the number given at the first visit, -1 until then. `low` is the smallest such
    // number found so far to be reachable within the group still being built.
    std::vector<int> order(count, -1), low(count, 0);
    std::vector<bool> onStack(count, false);
    std::vector<int> stack;
    std::vector<std::vector<int>> groups;
    int next = 0;
    // Example: a -> b -> c -> b, visited as 0, 1, 2. c sees b on the stack and gets low 1, which b
    // takes over. b's low equals its order, so c and b are popped as one group; a then ends alone
    // and is dropped.
    std::function<void(int)> visit = [&](int v) {
        order[v] = low[v] = next++;
        stack.push_back(v);
        onStack[v] = true;
        for (const auto& [w, line] : graph.edges[v]) {
            if (order[w] < 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                // A node that was visited but is off the stack belongs to a finished group.
                // Letting it lower `low` would hide the root of the current one.
                low[v] = std::min(low[v], order[w]);
            }
        }
        // Only the root of a group keeps low equal to order; everything above it on the stack is
        // the rest of its group.
        if (low[v] != order[v]) return;
        std::vector<int> group;
        int w = -1;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            group.push_back(w);
        } while (w != v);
        std::sort(group.begin(), group.end());
        if (group.size() > 1) groups.push_back(std::move(group));
    };
    for (int v = 0; v < count; ++v) {
        if (order[v] < 0) visit(v);
    }
    // Groups are completed in search order; sorting puts them in order of their first node's name.
    std::sort(groups.begin(), groups.end());
    return groups;
}

// The shortest circle from `start` back to itself inside `group`.
std::vector<IncludeLine> shortestCircle(const NodeGraph& graph, const std::set<int>& group, int start) {
    // A breadth-first search, so the first way back to `start` is a shortest one. `start` is
    // queued without being marked as reached: an edge leading back to it fills its entry and ends
    // the search.
    std::map<int, const IncludeLine*> reachedBy;  // node -> the line that first reached it
    std::map<int, int> parent;
    std::queue<int> queue;
    queue.push(start);
    while (!queue.empty() && !reachedBy.count(start)) {
        const int v = queue.front();
        queue.pop();
        for (const auto& [w, line] : graph.edges[v]) {
            // An edge that leaves the group cannot lead back to `start`, or its target would be in
            // the group too.
            if (!group.count(w) || reachedBy.count(w)) continue;
            reachedBy[w] = line;
            parent[w] = v;
            queue.push(w);
        }
    }
    std::vector<IncludeLine> circle;
    // Walks back from `start`, the empty test letting the first pass through. For b -> c -> b it
    // collects the line c to b, then b to c, and the reversal puts b's line first. Every lookup
    // succeeds because a group of two or more always has a way back to `start`.
    for (int v = start; circle.empty() || v != start; v = parent[v]) circle.push_back(*reachedBy[v]);
    std::reverse(circle.begin(), circle.end());
    return circle;
}

}  // namespace

std::vector<std::vector<IncludeLine>> findCircles(const SourceTree& tree) {
    const NodeGraph graph = buildGraph(tree);
    std::vector<std::vector<IncludeLine>> circles;
    for (const std::vector<int>& members : stronglyConnected(graph)) {
        const std::set<int> group(members.begin(), members.end());
        // Each member appears in at least one circle, but not every circle is listed. With a and b
        // including each other, and b and c too, a gives the circle a, b; b is then covered; c
        // gives c, b.
        std::set<std::string> covered;
        for (int node : members) {
            if (covered.count(graph.names[node])) continue;
            circles.push_back(shortestCircle(graph, group, node));
            for (const IncludeLine& line : circles.back()) covered.insert(nodeOf(line.file));
        }
    }
    return circles;
}

// [SECTION] Folder graph

namespace {

// handleGraph looks for these two markers in the document word for word, so a document written
// with other marker text counts as holding no block.
constexpr std::string_view kGraphBegin = "<!-- include-graph:begin (written by includecheck --graph) -->";
constexpr std::string_view kGraphEnd = "<!-- include-graph:end -->";

// Folders top layer first (table order inside a rank), then the unranked
// ones that hold a file or are included.
std::vector<std::string> foldersTopDown(const SourceTree& tree) {
    std::vector<std::string> folders;
    for (const Layer& layer : kLayers) folders.emplace_back(layer.folder);
    // rankOf is dereferenced unchecked, which holds only while the list consists of table folders;
    // the unranked ones must be added after the sort.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return *rankOf(a) > *rankOf(b); });
    auto add = [&](const std::string& path) {
        const std::string folder = folderOf(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    for (const std::string& file : tree.files) add(file);
    for (const IncludeLine& include : tree.includes) add(include.target);
    return folders;
}

}  // namespace

std::string graphBlock(const SourceTree& tree) {
    std::map<std::pair<std::string, std::string>, int> counts;
    for (const IncludeLine& include : tree.includes) {
        const std::string from = folderOf(include.file);
        const std::string to = folderOf(include.target);
        // Counts include lines, not files: two files of battle that each include one header of kit
        // make 2. Includes within a folder are left out.
        if (from != to) ++counts[{from, to}];
    }
    const std::vector<std::string> folders = foldersTopDown(tree);
    std::ostringstream out;
    out << kGraphBegin << "\n```text\n"
        << "layer  folder       includes (folder: include lines; ! breaks the layer rule)\n";
    for (const std::string& from : folders) {
        const std::optional<int> rank = rankOf(from);
        std::string row;
        for (const std::string& to : folders) {
            auto it = counts.find({from, to});
            if (it == counts.end()) continue;
            row += (row.empty() ? "" : ", ") + to + ": " + std::to_string(it->second);
            // Uses the same rule as checkLayers. A row of an unranked folder gets no "!", because
            // layerProblem is empty for it.
            if (!layerProblem(from, to).empty()) row += "!";
        }
        std::string layer = rank ? std::to_string(*rank) : "?";
        // Pads to the widths of the heading, 7 and 13 characters. A folder name of 13 or more
        // characters widens its own row, so one space still follows it.
        layer.resize(7, ' ');
        std::string name = from;
        name.resize(std::max<std::size_t>(13, from.size() + 1), ' ');
        out << layer << name << (row.empty() ? "-" : row) << "\n";
    }
    out << "```\n" << kGraphEnd << "\n";
    return out.str();
}

// [SECTION] Command line

namespace {

struct Options {
    // The one required argument. The other three stay empty when their flag is not given, and
    // empty means that step is skipped.
    std::string root;
    std::string graphFile;
    std::string docFile;
    std::string allowFile;
};

bool parseArgs(const std::vector<std::string>& args, Options& options) {
    const std::map<std::string, std::string Options::*> valued = {
        {"--graph", &Options::graphFile},
        {"--check-doc", &Options::docFile},
        {"--allow-circles", &Options::allowFile},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto flag = valued.find(args[i]);
        // A valued flag takes the next argument whatever it looks like, and a repeated flag keeps
        // the last value. A flag with nothing after it, an unknown "--" flag or a second root
        // falls through to the failure.
        if (flag != valued.end() && i + 1 < args.size()) {
            options.*(flag->second) = args[++i];
        } else if (flag == valued.end() && options.root.empty() && args[i].rfind("--", 0) != 0) {
            options.root = args[i];
        } else {
            return false;
        }
    }
    return !options.root.empty();
}

bool readFile(const std::string& path, std::string& text) {
    // Read in binary, so handleGraph compares the document's line endings as they are stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// The allowed circles' node sets; false when the file cannot be read.
bool readAllowed(const std::string& path, std::vector<std::set<std::string>>& allowed) {
    std::string text;
    if (!readFile(path, text)) return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // One circle per line: node names without extension, separated by spaces, with "#"
        // starting a comment. Without a "#", find gives npos and the whole line is kept. Lines
        // left empty are not stored, so an index here is not a line number in the file.
        std::istringstream words(line.substr(0, line.find('#')));
        std::set<std::string> nodes;
        for (std::string word; words >> word;) nodes.insert(word);
        if (!nodes.empty()) allowed.push_back(std::move(nodes));
    }
    return true;
}

// The index of the allowed line holding every node of `circle`, or -1.
int allowedIndex(const std::vector<IncludeLine>& circle, const std::vector<std::set<std::string>>& allowed) {
    // The allowed line may hold more nodes than the circle: "a b c" also allows the circle of a
    // and b. The first line that fits wins.
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        const bool all = std::all_of(circle.begin(), circle.end(), [&](const IncludeLine& line) {
            return allowed[i].count(nodeOf(line.file));
        });
        if (all) return static_cast<int>(i);
    }
    return -1;
}

std::string chainOf(const std::vector<IncludeLine>& circle) {
    std::string chain;
    for (const IncludeLine& line : circle) chain += nodeOf(line.file) + " -> ";
    // Repeats the first node to close the chain, as in "a -> b -> a". This needs a circle with at
    // least one line.
    return chain + nodeOf(circle.front().file);
}

struct CircleCount {
    int errors = 0;
    int allowed = 0;
};

// Prints the circles, the allowed ones as notes with their lines indented.
CircleCount reportCircles(const SourceTree& tree, const std::vector<std::set<std::string>>& allowed,
                          const std::string& prefix, std::ostream& out) {
    CircleCount count;
    std::set<int> matched;
    for (const std::vector<IncludeLine>& circle : findCircles(tree)) {
        const int allowedAt = allowedIndex(circle, allowed);
        const bool isAllowed = allowedAt >= 0;
        if (isAllowed) matched.insert(allowedAt);
        ++(isAllowed ? count.allowed : count.errors);
        out << (isAllowed ? "note: known include circle, being removed: " : "include circle: ")
            << chainOf(circle) << "\n";
        for (const IncludeLine& line : circle) {
            out << (isAllowed ? "  " : "") << prefix << line.file << ":" << line.line
                << ": include in the circle, of " << line.target << " (" << folderOf(line.file)
                << " includes " << folderOf(line.target) << ")\n";
        }
    }
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        // Lines that fitted no circle are only noted and do not count as errors. A line whose
        // circles were all taken by an earlier line is listed here too.
        if (matched.count(static_cast<int>(i))) continue;
        out << "note: allowed circle no longer found, remove it from the list:";
        for (const std::string& node : allowed[i]) out << " " << node;
        out << "\n";
    }
    return count;
}

void reportFindings(const std::vector<Finding>& findings, const std::string& prefix, std::ostream& out) {
    for (const Finding& f : findings) {
        // Printed as path:line: with `prefix` in front, so the path starts from the root as it was
        // given on the command line.
        out << prefix << f.file << ":" << f.line << ": " << f.what << " (" << f.fromFolder;
        if (!f.toFolder.empty()) out << " includes " << f.toFolder;
        out << ")\n";
    }
}

// Writes or compares the graph block; false (after a message) when it fails.
bool handleGraph(const Options& options, const SourceTree& tree, std::ostream& out, std::ostream& err) {
    const std::string block = graphBlock(tree);
    if (!options.graphFile.empty()) {
        // Replaces the whole file with the block alone. The stream closes at the end of this
        // branch, before the document is read below.
        std::ofstream file(options.graphFile, std::ios::binary);
        if (!(file << block)) {
            err << "includecheck: cannot write " << options.graphFile << "\n";
            return false;
        }
    }
    if (options.docFile.empty()) return true;
    std::string doc;
    if (!readFile(options.docFile, doc)) {
        err << "includecheck: cannot read " << options.docFile << "\n";
        return false;
    }
    const std::size_t begin = doc.find(kGraphBegin);
    // Searches from the begin marker on, so an end marker standing earlier in the document is not
    // taken for this block's end.
    const std::size_t end = doc.find(kGraphEnd, begin == std::string::npos ? 0 : begin);
    if (begin == std::string::npos || end == std::string::npos) {
        out << options.docFile << ":1: holds no include graph block\n";
        return false;
    }
    // The extra 1 covers the newline that graphBlock puts after the end marker. A document that
    // stops right at the marker, or uses CRLF line ends, therefore counts as stale.
    if (doc.compare(begin, end + kGraphEnd.size() + 1 - begin, block) != 0) {
        out << options.docFile << ":1: the include graph block is stale; write it again with --graph\n";
        return false;
    }
    return true;
}

}  // namespace

// Returns 2 when the arguments, the allowed list or the source root cannot be used, 1 when a check
// or the graph step fails, and 0 otherwise. The first kind stops before any check has run.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parseArgs(args, options)) {
        err << "usage: includecheck [--graph FILE] [--check-doc FILE] [--allow-circles FILE] SRC_ROOT\n";
        return 2;
    }
    std::vector<std::set<std::string>> allowed;
    if (!options.allowFile.empty() && !readAllowed(options.allowFile, allowed)) {
        err << "includecheck: cannot read " << options.allowFile << "\n";
        return 2;
    }
    SourceTree tree;
    if (!scanTree(options.root, tree)) {
        err << "includecheck: no game folder under " << options.root << "\n";
        return 2;
    }
    // Findings name files as SRC_ROOT/game/..., which editors can open.
    std::string prefix = fs::path(options.root).generic_string();
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    // "src" and "src///" both end up as "src/", so a file is named the same way however the root
    // was typed.
    prefix += "/";
    const std::vector<Finding> findings = checkLayers(tree);
    reportFindings(findings, prefix, out);
    const CircleCount circles = reportCircles(tree, allowed, prefix, out);
    // Runs even when there were findings or circles, so one run reports everything and still
    // writes the graph.
    const bool graphOk = handleGraph(options, tree, out, err);
    out << "includecheck: " << tree.files.size() << " files, " << tree.includes.size() << " game includes, "
        << findings.size() << " layer findings, " << circles.errors << " circles";
    if (circles.allowed > 0) out << " (and " << circles.allowed << " known ones)";
    out << "\n";
    // Allowed circles are counted in the summary but do not fail the run.
    return findings.empty() && circles.errors == 0 && graphOk ? 0 : 1;
}

}  // namespace includecheck
