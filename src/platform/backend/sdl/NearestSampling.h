// Nearest-texel scaling as SDL's software renderer does it, for a renderer
// that samples textures itself (OpenGL, WebGL).
//
// The software renderer scales a copy of `srcSize` texels onto `dstSize`
// whole pixels in 16.16 fixed point: pixel i shows texel
// (step / 2 + i * step) >> 16 with step = (srcSize << 16) / dstSize
// (truncated). A GPU samples pixel i's centre on the exact line instead,
// (i + 0.5) * srcSize / dstSize, which picks the next texel wherever that
// line meets a texel edge at a pixel centre and the truncated step lands
// just short of it (a 32-texel tile drawn 55 pixels wide: pixel 27).
//
// softwareSpan() gives the texture coordinates at the two edges of the
// destination for which the GPU's nearest sampling picks, at every pixel,
// the software renderer's texel: the software's own line, moved within the
// texels so that every pixel centre lies as far inside its texel as the
// span allows.
#pragma once

namespace fw {

struct TexelSpan {
    float from = 0;  // texel coordinate at the destination's first edge
    float to = 0;    // and at its last edge (from + srcSize when unscaled)
    // The least distance of a sampled pixel centre from its texel's edges
    // (texels): what the GPU's arithmetic may be off without picking
    // another texel.
    float margin = 0;
};

// The span along one axis for `srcSize` texels starting at texel `srcStart`
// drawn onto `dstSize` pixels; only pixels [firstShown, endShown) of the
// destination are looked at (those a target shows). `mirrored`: the
// destination shows the scaled picture mirrored (from > to then).
[[nodiscard]] TexelSpan softwareSpan(int srcStart, int srcSize, int dstSize, int firstShown, int endShown,
                                     bool mirrored);

// The texel the software renderer shows at pixel `i` of such a copy
// (counted from the scaled picture's first pixel, before any mirroring).
[[nodiscard]] int softwareTexel(int srcStart, int srcSize, int dstSize, int i);

}  // namespace fw
