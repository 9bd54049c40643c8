// autoplay: plays Stone Warden as a person would, through the headless
// game's script interface, and reports how each battle went. --window plays
// the battles asked for in the game's window in real time (a display is
// needed; the chain that opens their levels stays headless).
//
//   autoplay [--levels 1-15] [--difficulties 1-3] [--seed N | --seeds 1,2,3]
//            [--strategy greedy|none|novice|greedy,none] [--jobs N] [--timeout S]
//            [--report FILE] [--markdown FILE] [--check] [--game PATH]
//            [--assets DIR] [--work DIR] [--start-folder DIR] [--window] [--quiet]
//   autoplay --from-report FILE [--markdown FILE] [--check]
//
// Exit codes: 0 done (and, with --check, every bound held); 1 a bound is
// broken or a level was not reached; 2 a bad command line; 3 a game run
// failed (it exited, hung or printed something unreadable).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Campaign.h"
#include "Report.h"

namespace {

using namespace autoplay;
namespace fs = std::filesystem;

// An empty path means that the file is not wanted. A set fromReport makes main read results
// instead of playing, and the campaign part then goes unused.
struct Options {
    CampaignOptions campaign;
    std::string report;
    std::string markdownFile;
    std::string fromReport;
    bool check = false;
};

const char* const kUsage =
    "usage: autoplay [--levels LIST] [--difficulties LIST] [--seed N | --seeds LIST]\n"
    "                [--strategy greedy|none|novice|greedy,none] [--jobs N] [--timeout SECONDS]\n"
    "                [--report FILE] [--markdown FILE] [--check] [--game PATH] [--assets DIR]\n"
    "                [--work DIR] [--start-folder DIR] [--window] [--quiet]\n"
    "       autoplay --from-report FILE [--markdown FILE] [--check]\n"
    "LIST: numbers and ranges, e.g. 1-15 or 1,15\n";

// "1-3,7" -> 1 2 3 7, each within [lo, hi].
bool parseList(const std::string& text, long long lo, long long hi, std::vector<long long>& out) {
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        // The search starts at index 1 so that a leading minus is read as a sign, not as a range:
        // "-3" becomes the number -3 and then falls below lo.
        const std::size_t dash = part.find('-', 1);
        char* end = nullptr;
        const long long a = std::strtoll(part.c_str(), &end, 10);
        long long b = a;
        if (dash != std::string::npos) {
            // The first number must end right at the dash, which refuses "1x-3".
            if (end != part.c_str() + dash) return false;
            b = std::strtoll(part.c_str() + dash + 1, &end, 10);
        }
        // Testing a against lo, b against hi and a against b keeps the whole range inside the
        // limits; "3-1" is refused. A single number has b equal to a and passes the same tests.
        if (part.empty() || *end != '\0' || a < lo || b > hi || a > b) return false;
        // Repeats are kept: "1,1" gives 1 twice.
        for (long long v = a; v <= b; ++v) out.push_back(v);
    }
    return !out.empty();
}

// The limits must fit an int, as 1 to 15 and 1 to 3 do, because the values are narrowed without a
// further check. out stays as it was when the list is bad.
bool toInts(const std::string& text, long long lo, long long hi, std::vector<int>& out) {
    std::vector<long long> v;
    if (!parseList(text, lo, hi, v)) return false;
    out.assign(v.begin(), v.end());
    return true;
}

// One unknown name refuses the whole list, and so does an empty text. Repeated names are kept.
bool parseStrategies(const std::string& text, std::vector<Strategy>& out) {
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        Strategy s{};
        if (!parseStrategy(part, s)) return false;
        out.push_back(s);
    }
    return !out.empty();
}

// The game next to this tool in the build tree (build/tools/autoplay ->
// build/src/stonewarden).
std::string defaultGame() {
    // This link is Linux's path to the running program. Where it cannot be read, the bare name is
    // used instead.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "stonewarden";
    // Purely textual, with no check that the file exists: build/tools/autoplay/autoplay has the
    // parent build/tools/autoplay, and two steps up plus src give build/src/stonewarden.
    return (self.parent_path() / ".." / ".." / "src" / "stonewarden").lexically_normal().string();
}

bool parse(int argc, char** argv, Options& o) {
    CampaignOptions& c = o.campaign;
    c.levels = {1};
    c.difficulties = {1};
    c.seeds = {1};
    c.strategies = {Strategy::Greedy};
    c.game = defaultGame();
    c.work = (fs::temp_directory_path() / ("autoplay-" + std::to_string(getpid()))).string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string v = hasValue ? argv[i + 1] : "";
        bool ok = true;
        bool usesValue = true;
        if (a == "--levels") ok = toInts(v, 1, 15, c.levels);
        else if (a == "--difficulties") ok = toInts(v, 1, 3, c.difficulties);
        else if (a == "--seed" || a == "--seeds") ok = parseList(v, 0, 1LL << 40, c.seeds);
        else if (a == "--strategy") ok = parseStrategies(v, c.strategies);
        else if (a == "--jobs") ok = (c.jobs = std::atoi(v.c_str())) >= 1 && c.jobs <= 64;
        else if (a == "--timeout") ok = (c.timeoutMs = std::atoi(v.c_str()) * 1000) >= 1000;
        else if (a == "--report") o.report = v;
        else if (a == "--markdown") o.markdownFile = v;
        else if (a == "--from-report") o.fromReport = v;
        else if (a == "--game") c.game = v;
        else if (a == "--assets") c.assets = v;
        else if (a == "--work") c.work = v;
        else if (a == "--start-folder") c.startFolder = v;
        else if (a == "--check") o.check = true, usesValue = false;
        else if (a == "--quiet") c.verbose = false, usesValue = false;
        else if (a == "--window") c.window = true, usesValue = false;
        else if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "autoplay: unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        }
        if (usesValue && (!hasValue || !ok)) {
            std::fprintf(stderr, "autoplay: %s needs a valid value\n%s", a.c_str(), kUsage);
            return false;
        }
        if (usesValue) ++i;
    }
    return true;
}

// Replaces an existing file. A path that cannot be opened leaves the stream failed and gives
// false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Simulated battle seconds per wall-clock second and the largest game
// process, over the runs (the games ran in parallel; each is timed alone).
void printFigures(const std::vector<RunRecord>& runs) {
    // wall adds up the games' own times, so with parallel jobs it can exceed the time that passed.
    // 600 s of battle in 20 s of processes, 15 of them in battle, give 30 battle s/s overall and
    // 40 in the battles alone.
    double battle = 0, wall = 0, inBattle = 0;
    long rss = 0;
    for (const RunRecord& r : runs) {
        battle += r.result.battleTime;
        wall += r.wallSeconds;
        inBattle += r.battleWallSeconds;
        rss = std::max(rss, r.peakRssKb);
    }
    // Guards both divisions; without runs nothing is printed.
    if (wall > 0 && inBattle > 0)
        std::fprintf(stderr,
                     "autoplay: %zu battles, %.0f s of battle in %.1f s of game processes: %.0f battle s/s "
                     "(%.0f battle s/s in the battles alone, %.1f s); peak RSS of a game %.1f MB\n",
                     runs.size(), battle, wall, battle / wall, battle / inBattle, inBattle,
                     static_cast<double>(rss) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    std::vector<BattleResult> results;
    int status = 0;
    if (!o.fromReport.empty()) {
        std::ifstream in(o.fromReport, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // The stream is tested first, so a file that did not open is reported as unreadable and
        // its empty text is not parsed.
        if (!in || !readTsv(text.str(), results, error)) {
            std::fprintf(stderr, "autoplay: %s: %s\n", o.fromReport.c_str(), in ? error.c_str() : "cannot be read");
            return 2;
        }
    } else {
        std::vector<RunRecord> runs;
        std::vector<std::string> unreached;
        std::string error;
        const bool ok = runCampaign(o.campaign, runs, unreached, error);
        // Done before ok is looked at: runs that finished before a failure still reach the report.
        for (const RunRecord& r : runs) results.push_back(r.result);
        printFigures(runs);
        for (const std::string& u : unreached) std::fprintf(stderr, "autoplay: %s\n", u.c_str());
        if (!unreached.empty()) status = 1;
        if (!ok) {
            std::fprintf(stderr, "autoplay: %s\n", error.c_str());
            // Replaces the 1 set for unreached levels, so a failed game run takes precedence.
            status = 3;
        }
        std::error_code ec;
        // The work folder is removed only after success, also when it was named with --work, and
        // is left in place after a failure. The error code form keeps a failed removal from
        // throwing.
        if (ok) fs::remove_all(o.campaign.work, ec);
    }
    if (!o.report.empty()) {
        // Also runs with --from-report, where it writes the rows just read out again.
        std::string tsv = tsvHeader() + "\n";
        for (const BattleResult& r : results) tsv += tsvRow(r) + "\n";
        if (!writeFile(o.report, tsv)) {
            std::fprintf(stderr, "autoplay: cannot write %s\n", o.report.c_str());
            return 2;
        }
    }
    // Worked out even without --check, because the Markdown lists the bounds too.
    const std::vector<BoundCheck> checks = checkBounds(results);
    if (!o.markdownFile.empty() && !writeFile(o.markdownFile, markdown(results, checks))) {
        std::fprintf(stderr, "autoplay: cannot write %s\n", o.markdownFile.c_str());
        return 2;
    }
    if (status == 3) return status;  // the runs that ended are reported, nothing is judged
    // Without --check a broken bound does not change the exit code.
    if (o.check) {
        for (const BoundCheck& c : checks) {
            std::fprintf(stderr, "autoplay: %s %s: %s\n", c.ok ? "ok    " : "BROKEN", c.bound.c_str(), c.found.c_str());
            if (!c.ok) status = 1;
        }
    }
    return status;
}
