// The game's invariants the monkey holds every run to. Frame checks run
// after every frame of the run; the final checks after the last one.
//
// Every frame:
//   - no battle list (`myActors`, `enemies`) holds a unit in state 100
//     for more than two frames that ran (frames in the background do not
//     count: the battle does not run then);
//   - the time scale is not left frozen outside a battle (more than two
//     frames in a row with a frozen scale and no battle on stage);
//   - `diamond` is never negative.
// At the end:
//   - game.db is scrambled at rest (after the game closed it) and opens;
//   - `diamond` equals the ledger's gains minus its spendings (no answer
//     of the service may change the balance in a run without network), the
//     stored balance equals it too;
//   - every level record has 0..3 stars.
#pragma once

#include <map>
#include <string>

namespace fw {
class Node;
}

namespace driver {

class MonkeyChecks {
public:
    // "" while every invariant holds, else what broke (after the frame).
    [[nodiscard]] std::string afterFrame();
    // The end-of-run invariants, on the running game: closes the game's
    // database (it reopens on demand) and reads the file as it rests.
    [[nodiscard]] static std::string atEnd();
    // The stored file's part of them: the game database at `path` is
    // scrambled, opens, passes SQLite's quick check, its ledger and
    // stored balance account for `diamond`, its level records hold 0..3
    // stars.
    [[nodiscard]] static std::string checkStoredGameDb(const std::string& path, int diamond);
    // Frames checked that ran with a battle on stage.
    [[nodiscard]] long long battleFrames() const { return battleFrames_; }

private:
    std::map<const fw::Node*, int> deadFrames_;  // units seen in state 100, frames in a row
    int frozenFrames_ = 0;
    long long lastDirectorFrames_ = -1;
    long long battleFrames_ = 0;
};

}  // namespace driver
