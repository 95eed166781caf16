// Shrinking planar YUV pictures straight to the view's 32-bit RGB, for the
// common case of a video larger than the window it plays in, and converting
// them at their own size when the view fits them.
//
// The filter is the "bilinear over the whole footprint" one: each output
// sample is a triangle-weighted average of the input samples within one
// output step on either side, so a shrink of four reads about nine samples
// per direction and fine detail averages out instead of aliasing. It is the
// same family of filter as GStreamer's "bilinear2" and FFmpeg's "bilinear",
// done in 14-bit fixed point, vertical pass first (whole rows, sixteen
// pixels per SSE2 step), then horizontal (one vector multiply per eight
// taps), one output row at a time so that the working set stays a few rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::media {

// The weights of one direction: for output sample i, Taps() input samples
// from First(i), weights summing to 1 << kBits. Edges repeat the outermost
// sample. A growing direction (chroma of a mild shrink) gets plain two-tap
// bilinear. Each row of weights is padded with zeros to Width(), a multiple
// of kBlock, so that the horizontal pass works in whole vector blocks (it
// may read up to Width() samples from First(i), past the input's end).
class ResampleTaps {
public:
    static constexpr int kBits = 14;
    static constexpr int kBlock = 8;

    ResampleTaps() = default;
    ResampleTaps(int in, int out);

    int In() const { return m_in; }
    int Out() const { return m_out; }
    int Taps() const { return m_taps; }
    int Width() const { return m_width; }
    int First(int i) const { return m_first[i]; }
    const int16_t* Weights(int i) const { return &m_weights[static_cast<std::size_t>(i) * m_width]; }

private:
    int m_in = 0;
    int m_out = 0;
    int m_taps = 0;
    int m_width = 0;
    std::vector<int> m_first;
    std::vector<int16_t> m_weights;
};

// Y'CbCr to R'G'B' for one colour matrix and range, in kBits fixed point
// (every factor fits 16 bits signed, for vector multiplies).
struct YuvToRgb {
    static constexpr int kBits = 13;
    // Kr and Kb of the matrix (BT.601: 0.299, 0.114; BT.709: 0.2126, 0.0722);
    // full range takes luma 0..255, limited 16..235 (chroma 16..240).
    static YuvToRgb For(double kr, double kb, bool fullRange);
    int yOffset, y, rv, gu, gv, bu;
};

// Three planes of any subsampling (4:2:0, 4:2:2, 4:4:4), of bytes or of
// 16-bit words (the machine's own order) holding 9 to 12 bits.
struct YuvPlanes {
    const uint8_t* data[3];  // Y, U (Cb), V (Cr)
    int stride[3];           // in bytes
    int width[3];            // in samples
    int height[3];
    int bits = 8;
    // Subsampled chroma sits with the left luma sample of its pair (MPEG-2,
    // H.264) rather than between the two (MPEG-1, JPEG). Followed at the
    // picture's own size; a shrink of two or more treats chroma as centred,
    // a quarter of a source pixel away at most.
    bool chromaLeft = false;
};

// The vector instructions the passes use: the widest the machine has, or
// SSE2 alone (the x86-64 baseline, for comparing the two).
enum class ShrinkVectors { Widest, Sse2 };

// Resamples to a picture of another size and converts it in the same pass;
// at the picture's own size luma goes to the colour matrix as it is and
// chroma is only widened, with the same weights. Deeper samples are rounded
// to 8 bits on the way, by the first pass or row by row at the own size. Keeps its taps between
// frames of the same sizes. One picture at a time.
class Shrinker {
public:
    explicit Shrinker(ShrinkVectors vectors = ShrinkVectors::Widest);

    // out: outWidth x outHeight pixels of 0xffRRGGBB, outStride bytes apart.
    // False, with out untouched, for an empty picture on either side.
    bool Run(const YuvPlanes& in, const YuvToRgb& matrix, uint32_t* out, int outStride, int outWidth, int outHeight);

private:
    void Prepare(const YuvPlanes& in, int outWidth, int outHeight);
    bool RunAtOwnSize(const YuvPlanes& in, const YuvToRgb& matrix, uint32_t* out, int outStride, int outWidth,
                      int outHeight);

    bool m_avx2 = false;
    ResampleTaps m_rows[3];
    ResampleTaps m_columns[3];
    std::vector<int32_t> m_sum;
    std::vector<int16_t> m_mid;
    std::vector<uint8_t> m_line[3];
    std::vector<uint8_t> m_padded[3];
    static constexpr int kNarrowedRows = 3;
    std::vector<uint8_t> m_narrowed[3][kNarrowedRows];  // rows of deeper samples rounded to bytes
};

}  // namespace platform::media
