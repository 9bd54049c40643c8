// fw::Scene: the root of what the director shows. It covers the window
// (content size = the director's window size when created), ignores its
// anchor point for position, and is what Director::runWithScene and
// replaceScene take.
#pragma once

#include "platform/scene/Node.h"

namespace fw {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "Scene"; }
};

}  // namespace fw
