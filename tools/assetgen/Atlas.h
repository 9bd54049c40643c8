// Packs named pictures into one texture and writes the sheet's property
// list in the common texture-atlas format ("frames" dict of
// frame/offset/rotated/sourceSize strings, "metadata" with the texture's
// file name relative to the plist's folder). Packing is deterministic:
// pictures sorted by height then name, placed on shelves.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct AtlasFrame {
    std::string name;
    Canvas picture;
    int x = 0;  // placed position, filled by pack()
    int y = 0;
};

class Atlas {
public:
    void add(std::string name, Canvas picture);
    [[nodiscard]] bool has(const std::string& name) const;
    // Places every frame; false when two frames share a name.
    [[nodiscard]] bool pack();
    [[nodiscard]] Canvas texture() const;
    [[nodiscard]] std::string plist(const std::string& textureFileName) const;
    [[nodiscard]] const std::vector<AtlasFrame>& frames() const { return frames_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    std::vector<AtlasFrame> frames_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace assetgen
