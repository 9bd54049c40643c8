// DramaLayer: the story lines of a wave, one at a time, each said by the
// general whose portrait shows. Every touch is taken; a release shows the
// next line, and after the last one the battle goes on.
#pragma once

#include "game/app/MyBaseDialog.h"
#include "platform/scene/Label.h"

class Wave;

class DramaLayer : public MyBaseDialog {
public:
    [[nodiscard]] static DramaLayer* create();
    // Panel, first line of the current wave, its speaker's portrait.
    void initDialog() override;
    void ccTouchEnded(fw::Touch* touch) override;

    [[nodiscard]] const char* kind() const override { return "DramaLayer"; }

    fw::LabelTTF* lineLabel = nullptr;  // the line shown, a child
    int dialogIndex = 0;                // index of the line shown
    fw::RefPtr<Wave> wave;              // the wave whose lines these are

private:
    // The wave's number of lines (0 without a wave or lines).
    [[nodiscard]] int lineCount() const;
    // Shows the speaker's portrait; its width in design points (0 without one).
    float showPortrait(int speakerId);
    void finish();
};
