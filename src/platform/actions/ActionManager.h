// The action manager: steps every running action once per frame.
//
// It retains each action until it is done or removed, and retains each target
// node while that node has actions (so a call-back inside an action may
// remove its node from the tree safely). Targets are stepped in the order
// they got their first action, each target's actions in the order they were
// added. An action added during a frame is first stepped in the next frame.
// A removed action is stopped at once; the manager's references to it and
// to a target left without actions go to the autorelease pool, so anything
// still running (the action's own step, the caller's code) stays valid until
// the end of the frame. Per frame it walks flat lists and neither allocates
// nor looks anything up. The bookkeeping of a target left without actions
// (its entry, slot list and map node) is kept for the next target that
// starts actions, so nodes that start and finish actions again and again
// (a battle's units and projectiles) cost no allocation once the manager
// has seen as many targets at once as it ever will.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fw {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (action->startWithTarget). `paused` is the
    // pause state of a target that has no actions yet; a target that has
    // some keeps its state. Adding an action that is already running is
    // refused (debug log).
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    // Stops and drops every action of `target`; the node stays as it is.
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first action of `target` with that tag.
    void removeActionByTag(int tag, Node* target);
    [[nodiscard]] Action* getActionByTag(int tag, Node* target) const;
    [[nodiscard]] unsigned numberOfRunningActionsInTarget(Node* target) const;

    // A paused target's actions keep their state and do not advance.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    [[nodiscard]] bool isTargetPaused(Node* target) const;

    // One frame: steps every action of every unpaused target by `dt`
    // (already scaled by the time scale) and drops the finished ones.
    void update(float dt);

    // Actions running over all targets.
    [[nodiscard]] std::size_t runningActionCount() const;
    // Targets with actions now, and entries kept for reuse.
    [[nodiscard]] std::size_t targetCount() const { return targets_.size(); }
    [[nodiscard]] std::size_t spareEntryCount() const { return spareEntries_.size(); }

private:
    struct Slot {
        Action* action = nullptr;  // retained; null once removed
        std::uint64_t born = 0;    // frame serial it was added in (0 = between frames)
    };
    struct Entry {
        Node* target = nullptr;    // retained while the entry is live
        std::vector<Slot> slots;
        unsigned live = 0;
        bool paused = false;
        bool dead = false;
    };

    using TargetMap = std::unordered_map<Node*, Entry*>;

    Entry* find(Node* target) const;
    // A live entry for `target`, from the spares when there are some.
    Entry* makeEntry(Node* target, bool paused);
    void removeSlot(Entry* entry, std::size_t index);
    void retireIfEmpty(Entry* entry);
    void collectGarbage();

    TargetMap targets_;                          // live entries only
    std::vector<Entry*> list_;                   // stepping order; may hold dead entries until collected
    std::vector<Entry*> spareEntries_;           // collected entries, slots emptied (capacity kept); owned
    std::vector<TargetMap::node_type> spareNodes_;  // map nodes of retired entries
    std::uint64_t frame_ = 0;
    bool updating_ = false;
    bool garbage_ = false;
};

}  // namespace fw
