#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "IncludeCheck.h"
#include "support/TestSupport.h"

namespace {

using includecheck::IncludeLine;
using includecheck::SourceTree;

std::string fixture(const std::string& name) {
    return swtest::sourceDir() + "/tests/tools/includecheck/fixtures/" + name;
}

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

Outcome runTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.code = includecheck::run(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each fixture tree, the exit code it gives and lines its report must hold
// (file names are printed under the root that was given).
TEST(IncludeCheck, FixtureTreesGiveTheirExitCodeAndFindings) {
    struct Case {
        const char* tree;
        int code;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"clean", 0, {"includecheck: 11 files, 15 game includes, 0 layer findings, 0 circles"}},
        {"upward",
         1,
         {"/upward/game/data/X.h:3: upward include (data includes app)\n", "1 layer findings, 0 circles"}},
        {"sibling",
         1,
         {"/sibling/game/screens/S.cpp:2: sibling include (screens includes battle)\n",
          "1 layer findings, 0 circles"}},
        {"circle",
         1,
         {"include circle: game/data/A -> game/data/B -> game/data/C -> game/data/A\n",
          "/circle/game/data/A.h:2: include in the circle, of game/data/B.h (data includes data)\n",
          "/circle/game/data/B.cpp:3: include in the circle, of game/data/C.h (data includes data)\n",
          "/circle/game/data/C.h:3: include in the circle, of game/data/A.h (data includes data)\n",
          "0 layer findings, 1 circles"}},
        {"unknown",
         1,
         {"/unknown/game/extras/E.h:1: folder not in the layer table (extras)\n",
          "/unknown/game/app/U.cpp:2: include into a folder not in the layer table (app includes extras)\n",
          "2 layer findings, 0 circles"}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runTool({fixture(c.tree)});
        EXPECT_EQ(outcome.code, c.code) << c.tree << "\n" << outcome.out;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(contains(outcome.out, line)) << c.tree << ": no line\n  " << line << "\nin\n"
                                                     << outcome.out;
        }
    }
}

TEST(IncludeCheck, BadCommandLinesAndMissingTreesAreUsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--graph"},
        {fixture("clean"), fixture("upward")},
        {"--no-such-flag", fixture("clean")},
        {fixture("clean") + "/game"},  // the root is the folder above game/
        {"--allow-circles", fixture("no-such-list.txt"), fixture("clean")},
    };
    for (const std::vector<std::string>& args : lines) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.code, 2) << (args.empty() ? "(no arguments)" : args.back());
        EXPECT_FALSE(outcome.err.empty());
    }
}

// A tree in memory: each edge "from>to" is one include line of from.h.
SourceTree treeOf(const std::vector<std::string>& edges) {
    SourceTree tree;
    for (const std::string& edge : edges) {
        const std::string from = "game/data/" + edge.substr(0, edge.find('>'));
        const std::string to = "game/data/" + edge.substr(edge.find('>') + 1);
        tree.includes.push_back({from, static_cast<int>(tree.includes.size()) + 1, to});
    }
    return tree;
}

std::string chains(const std::vector<std::vector<IncludeLine>>& circles) {
    std::string text;
    for (const std::vector<IncludeLine>& circle : circles) {
        for (const IncludeLine& line : circle) text += line.file + " ";
        text += "| ";
    }
    return text;
}

// Circles are found between nodes (a header and its .cpp), and every node
// of a tangle lies on a printed circle, so that none of its includes is
// left out of the report.
TEST(IncludeCheck, CirclesCoverEveryNodeOfATangleAndOnlyThose) {
    struct Case {
        std::vector<std::string> edges;
        std::string circles;
    };
    const Case cases[] = {
        {{"A.cpp>A.h", "A.cpp>B.h", "B.h>C.h"}, ""},
        {{"A.h>B.h", "B.cpp>A.h"}, "game/data/A.h game/data/B.cpp | "},
        // A figure eight: A <-> B and A <-> C, one component, two circles.
        {{"A.h>B.h", "B.h>A.h", "A.cpp>C.h", "C.h>A.h"},
         "game/data/A.h game/data/B.h | game/data/C.h game/data/A.cpp | "},
        // Two separate tangles, and a file outside both that includes one.
        {{"A.h>B.h", "B.h>A.h", "C.h>D.h", "D.h>C.h", "E.h>A.h"},
         "game/data/A.h game/data/B.h | game/data/C.h game/data/D.h | "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chains(includecheck::findCircles(treeOf(c.edges))), c.circles) << c.edges.front();
    }
}

// Known circles (being removed elsewhere) are notes, not errors, as long as
// the whole circle is in one listed line; a listed circle that is gone is
// pointed out so that the list is emptied.
TEST(IncludeCheck, AllowedCirclesAreNotesWhileTheyLast) {
    struct Case {
        const char* list;
        const char* tree;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"# pending\ngame/data/A game/data/B game/data/C  # the data trio\n", "circle", 0,
         "note: known include circle, being removed: game/data/A -> game/data/B"},
        {"game/data/A game/data/B\n", "circle", 1, "include circle: game/data/A"},
        {"game/data/A game/data/B game/data/C\n", "clean", 0,
         "note: allowed circle no longer found, remove it from the list: game/data/A game/data/B "
         "game/data/C\n"},
    };
    for (const Case& c : cases) {
        swtest::TempDir dir;
        swtest::writeFile(dir.file("allowed.txt"), c.list);
        const Outcome outcome = runTool({"--allow-circles", dir.file("allowed.txt"), fixture(c.tree)});
        EXPECT_EQ(outcome.code, c.code) << c.list << outcome.out;
        EXPECT_TRUE(contains(outcome.out, c.line)) << c.list << outcome.out;
    }
}

// The graph is the document's block, layers top down, each folder with the
// folders it includes and how many lines do; a rule breaker is marked.
TEST(IncludeCheck, GraphBlockListsTheFolderEdgesLayerByLayer) {
    swtest::TempDir dir;
    ASSERT_EQ(runTool({"--graph", dir.file("clean.md"), fixture("clean")}).code, 0);
    EXPECT_EQ(swtest::readFile(dir.file("clean.md")),
              "<!-- include-graph:begin (written by includecheck --graph) -->\n"
              "```text\n"
              "layer  folder       includes (folder: include lines; ! breaks the layer rule)\n"
              "8      shell        battle: 1, screens: 1, app: 1\n"
              "7      battle       app: 1, data: 1\n"
              "7      screens      app: 1, kit: 1\n"
              "6      app          online: 1, kit: 1\n"
              "5      online       data: 1\n"
              "4      kit          data: 1\n"
              "3      data         persistence: 1\n"
              "2      persistence  records: 1\n"
              "1      records      security: 1\n"
              "0      security     -\n"
              "```\n"
              "<!-- include-graph:end -->\n");

    ASSERT_EQ(runTool({"--graph", dir.file("unknown.md"), fixture("unknown")}).code, 1);
    const std::string unknown = swtest::readFile(dir.file("unknown.md"));
    EXPECT_TRUE(contains(unknown, "6      app          extras: 1!\n")) << unknown;
    EXPECT_TRUE(contains(unknown, "?      extras       -\n")) << unknown;
}

TEST(IncludeCheck, CheckDocFailsWhenTheEmbeddedGraphIsMissingOrStale) {
    swtest::TempDir dir;
    ASSERT_EQ(runTool({"--graph", dir.file("block.md"), fixture("clean")}).code, 0);
    const std::string block = swtest::readFile(dir.file("block.md"));
    std::string stale = block;
    stale.replace(stale.find("data: 1"), 7, "data: 2");
    struct Case {
        std::string doc;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"# Architecture\n\nThe layers:\n\n" + block + "\nMore text.\n", 0, "0 circles"},
        {"# Architecture\n\n" + stale, 1,
         ": the include graph block is stale; write it again with --graph\n"},
        {"# Architecture\n", 1, ":1: holds no include graph block\n"},
    };
    for (const Case& c : cases) {
        swtest::writeFile(dir.file("doc.md"), c.doc);
        const Outcome outcome = runTool({"--check-doc", dir.file("doc.md"), fixture("clean")});
        EXPECT_EQ(outcome.code, c.code) << c.doc;
        EXPECT_TRUE(contains(outcome.out, c.line)) << outcome.out;
    }
}

}  // namespace
