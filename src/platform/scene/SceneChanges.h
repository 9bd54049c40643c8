// fw::SceneChanges: whether anything that is drawn may have changed.
//
// Every setter of what a node draws (place, size, turn, scale, visibility,
// opacity, colour, z-order, frame, texture, text, progress, tiles) and every
// addition or removal of a child counts a change when the value really
// differs; the Director compares the count with the one of the frame it last
// showed, so that a still screen is neither drawn nor presented.
//
// Motion too small to see does not count at once: a battle held at a
// near-zero time scale still runs its moves, turns and scalings, and each
// frame moves its nodes by a tiny fraction of a point. Those amounts are
// summed over every node since the last frame shown, and only once the sum
// could be visible (1/64 of a point, a hundredth of a degree, a ten
// thousandth of a scale) does it count as a change, so no node ever drifts further than
// that unseen.
//
// Where. Most changes may show anywhere (a moved layer moves its subtree).
// A node that changed only the picture inside its unchanged box (a running
// leaf sprite showing another frame of an animation) is noted with itself,
// so that a renderer that keeps its last picture can redraw that box alone;
// any other change since the last frame shown makes the whole screen due.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fw {

class Node;

class SceneChanges {
public:
    // Something drawn changed, anywhere.
    static void note() {
        ++serial_;
        anywhere_ = true;
    }
    // `node`, running and without children, changed the picture inside its
    // unchanged box. A node is noted at most kMaxBoxes times a frame (more
    // count as anywhere); it must stay alive until the frame is shown or a
    // change anywhere is noted, as a running node does until its removal.
    static void noteInBox(const Node* node) {
        ++serial_;
        if (boxCount_ < kMaxBoxes) {
            boxes_[boxCount_++] = node;
        } else {
            anywhere_ = true;
        }
    }
    // A place moved by `points`, a turn by `degrees`, a scale by `factor`.
    static void noteMove(float points) { addDrift(moveDrift_, std::fabs(points), kVisibleMove); }
    static void noteTurn(float degrees) { addDrift(turnDrift_, std::fabs(degrees), kVisibleTurn); }
    static void noteScale(float factor) { addDrift(scaleDrift_, std::fabs(factor), kVisibleScale); }

    // Goes up with every change that counts.
    [[nodiscard]] static std::uint64_t serial() { return serial_; }
    // A frame showing everything up to now was presented: the small
    // motions start to sum again from nothing.
    static void shown() {
        anywhere_ = false;
        boxCount_ = 0;
        moveDrift_ = 0;
        turnDrift_ = 0;
        scaleDrift_ = 0;
    }

    // Whether a change since the last frame shown may show anywhere; else
    // the nodes noted with noteInBox are all that changed.
    [[nodiscard]] static bool anywhere() { return anywhere_; }
    [[nodiscard]] static std::size_t boxCount() { return boxCount_; }
    [[nodiscard]] static const Node* box(std::size_t i) { return boxes_[i]; }

    static constexpr std::size_t kMaxBoxes = 32;
    static constexpr float kVisibleMove = 1.0f / 64;  // points
    static constexpr float kVisibleTurn = 0.01f;      // degrees
    static constexpr float kVisibleScale = 1e-4f;     // scale factor

private:
    static void addDrift(float& sum, float amount, float visible) {
        if (!(amount < visible)) {  // a NaN counts as well
            note();
            return;
        }
        sum += amount;
        if (sum >= visible) {
            sum = 0;
            note();
        }
    }

    static inline std::uint64_t serial_ = 1;
    static inline bool anywhere_ = true;
    static inline std::size_t boxCount_ = 0;
    static inline const Node* boxes_[kMaxBoxes] = {};
    static inline float moveDrift_ = 0;
    static inline float turnDrift_ = 0;
    static inline float scaleDrift_ = 0;
};

}  // namespace fw
