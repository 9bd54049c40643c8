// A skill: its stored values, the effective values the battle uses
// ("Run", recomputed from the stored ones) and its run-time pictures.
#pragma once

#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"

class MySkillAttribute : public fw::Ref {
public:
    MySkillAttribute() { initField(); }
    [[nodiscard]] static MySkillAttribute* create() { return fw::autoreleased(new MySkillAttribute()); }
    // Defaults: cool-down 100 s, type and shape 1, everything else 0/empty.
    void initField();

    std::string animationName;
    int attrackRange{};       // radius of the effect
    int attrackType{};        // effect kind
    float continueTime{};     // seconds
    float coolingTime{};      // seconds
    std::string description;  // base64 text
    std::string enDes;
    std::string enName;
    int id{};
    std::string key;
    std::string name;  // base64 text
    int shapeType{};
    float value{};
    int attrackRangeRun{};
    int attrackTypeRun{};
    float continueTimeRun{};
    float coolingTimeRun{};
    float valueRun{};
    std::string imagePath;                   // run-time: "animation/<key>.png"
    fw::RefPtr<fw::SpriteFrame> firstFrame;  // run-time: top-left cell of the 4 x 4 sheet
    fw::RefPtr<fw::Texture2D> texture;       // run-time
};
