/*
 * Shows short-lived pictures and texts that move, fade out and end themselves, and keeps their
 * nodes and actions for reuse. A request looks for an idle entry, makes a new one if none fits,
 * and passes it to launch, which sets the timing and puts the node on the layer. An entry becomes
 * idle again once its node has no parent and no running action, so no separate free list is kept.
 * The two lists grow with demand and are emptied only by clear.
 */
#include "game/battle/units/FloatingPictures.h"

#include <algorithm>

#include "game/app/Util.h"
#include "platform/actions/InstantActions.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr fw::Color3B kUntinted{255, 255, 255};
// Labels kept before an idle one is given another text: the amounts shown
// are few (each enemy type's reward, the money buildings' payments), so
// this many hold them all at once in a busy fight.
constexpr std::size_t kLabelsBeforeRelabel = 48;

template <class T>
bool idle(const T* node) {
    // Both tests are needed: a node just taken off its layer may still be inside the sequence that
    // ended it, and that action must not be set up anew while it runs.
    return node->getParent() == nullptr && node->numberOfRunningActions() == 0;
}

// A new entry's rise, fade and end (the node's endAction).
template <class Entry, class Move, class T>
void makeAway(Entry& entry, T* node) {
    // The durations are placeholders until launch sets them. Move decides what the target point
    // means: MoveBy for pictures takes an offset, MoveTo for labels a point on the layer.
    entry.move = Move::create(0, fw::Point{});
    entry.fade = fw::FadeOut::create(0);
    // The callback holds a plain pointer to the node, so the sequence does not keep its own node
    // alive.
    entry.away = fw::Sequence::create(
        entry.move.get(), entry.fade.get(),
        fw::CallFuncN::createWithFunction([node](fw::Node* n) { node->endAction(n); }, nullptr));
}

// Puts the entry's node at `position` on `layer` and runs its rise (`move`
// set to `seconds` and `where`), fade and end.
template <class Entry>
void launch(Entry& entry, fw::Node* node, fw::Node* layer, const fw::Point& position, const fw::Point& where,
            float seconds, int z) {
    node->setPosition(position);
    layer->addChild(node, z);
    entry.move->initWithDuration(seconds, where);
    entry.fade->initWithDuration(seconds);
    // Needed after both parts got new durations, as the sequence has its own timing. Rise and fade
    // run one after the other, so with `seconds` 0.5 the node is up for 1 second.
    entry.away->retime();
    node->runAction(entry.away.get());
}

}  // namespace

SampleAction* FloatingPictures::floatPicture(fw::Node* layer, const std::string& frameName, const fw::Point& position,
                                             const fw::Point& by, float seconds, int z) {
    fw::SpriteFrame* frame = fw::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) {
        FW_LOGD("SKILL", "no floating picture: frame '%s' missing", frameName.c_str());
        return nullptr;
    }
    return floatFrame(layer, frame, position, by, seconds, z);
}

SampleAction* FloatingPictures::floatFrame(fw::Node* layer, fw::SpriteFrame* frame, const fw::Point& position,
                                           const fw::Point& by, float seconds, int z) {
    if (!layer || !frame) return nullptr;
    Picture* picture = idlePicture(frame);
    if (!picture) return nullptr;
    launch(*picture, picture->sprite.get(), layer, position, by, seconds, z);
    return picture->sprite.get();
}

void FloatingPictures::grow(SampleAction* sprite, float from, float to, float seconds) {
    // Only sprites handed out by this pool have an entry; for others the call does nothing.
    auto it = std::find_if(pictures_.begin(), pictures_.end(), [sprite](const Picture& p) { return p.sprite == sprite; });
    if (it == pictures_.end()) return;
    Picture& picture = *it;
    if (!picture.growth) {
        // The tiny first step sets the starting scale almost at once; the second then runs to the
        // final one. Both play alongside the rise and fade.
        picture.scaleFrom = fw::ScaleTo::create(0.0001f, from);
        picture.scaleTo = fw::ScaleTo::create(seconds, to);
        picture.growth = fw::Sequence::create(picture.scaleFrom.get(), picture.scaleTo.get());
    } else {
        // The same growth action is set up anew, so the previous one must have ended: call grow
        // once per launch.
        picture.scaleFrom->initWithDuration(0.0001f, from, from);
        picture.scaleTo->initWithDuration(seconds, to, to);
        picture.growth->retime();
    }
    sprite->runAction(picture.growth.get());
}

SampleLabel* FloatingPictures::floatLabel(fw::Node* layer, const std::string& text, const fw::Color3B& color,
                                          const fw::Point& position, const fw::Point& to, float seconds, int z) {
    if (!layer) return nullptr;
    Label* entry = idleLabel(text);
    if (!entry) return nullptr;
    // Set on each launch, because idleLabel matches by text alone and may return a label last
    // shown in another colour.
    entry->label->setColor(color);
    launch(*entry, entry->label.get(), layer, position, to, seconds, z);
    return entry->label.get();
}

FloatingPictures::Picture* FloatingPictures::idlePicture(fw::SpriteFrame* frame) {
    for (Picture& picture : pictures_) {
        if (!idle(picture.sprite.get())) continue;
        SampleAction* sprite = picture.sprite.get();
        sprite->setDisplayFrame(frame);
        // The previous flight faded the sprite to nothing, and grow may have changed its scale.
        // Whatever a user of the sprite can alter has to be reset here or it shows up in the next
        // picture.
        sprite->setOpacity(kOpaque);
        sprite->setScale(1);
        sprite->setColor(kUntinted);
        sprite->setFlipX(false);
        return &picture;
    }
    auto* sprite = new SampleAction();
    if (!sprite->initWithSpriteFrame(frame)) {
        FW_LOGD("SKILL", "no floating picture: its frame has no texture");
        // Not yet autoreleased at this point, so it is deleted directly.
        delete sprite;
        return nullptr;
    }
    fw::autoreleased(sprite);
    Picture picture;
    picture.sprite = sprite;
    makeAway<Picture, fw::MoveBy>(picture, sprite);
    pictures_.push_back(std::move(picture));
    return &pictures_.back();
}

FloatingPictures::Label* FloatingPictures::idleLabel(const std::string& text) {
    // An idle label showing the same text (a new text means a new layout);
    // once the pool is large, any idle one.
    Label* found = nullptr;
    for (Label& entry : labels_) {
        if (!idle(entry.label.get())) continue;
        if (entry.label->getString() == text) {
            found = &entry;
            break;
        }
        // Remembers the first idle label as a fallback but searches on for an exact match. With 47
        // labels and no match a new one is made; from 48 on the fallback is relabelled. If all are
        // busy, the list still grows.
        if (!found && labels_.size() >= kLabelsBeforeRelabel) found = &entry;
    }
    if (found) {
        found->label->setString(text);
        found->label->setOpacity(kOpaque);
        return found;
    }
    SampleLabel* label = SampleLabel::sampleLabel(fw::Point{}, text);
    if (!label) return nullptr;
    Label entry;
    entry.label = label;
    makeAway<Label, fw::MoveTo>(entry, label);
    labels_.push_back(std::move(entry));
    return &labels_.back();
}

const std::string& FloatingPictures::critFrameName() {
    // An empty name means not looked up yet; clear empties it, so the next call asks again.
    if (critFrameName_.empty()) critFrameName_ = Util::getInternationalName("game-crit.png");
    return critFrameName_;
}

std::size_t FloatingPictures::idleCount() const {
    const auto idlePictures = std::count_if(pictures_.begin(), pictures_.end(),
                                            [](const Picture& p) { return idle(p.sprite.get()); });
    const auto idleLabels =
        std::count_if(labels_.begin(), labels_.end(), [](const Label& l) { return idle(l.label.get()); });
    return static_cast<std::size_t>(idlePictures + idleLabels);
}

void FloatingPictures::clear() {
    // Drops only the pool's references. A picture still in flight stays with its layer, but grow
    // no longer finds it.
    pictures_.clear();
    labels_.clear();
    critFrameName_.clear();
}
