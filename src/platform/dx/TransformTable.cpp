// The one table of the built-in 2-D transforms: fixed class id number,
// display name, creator. Numbers are part of each class id and must never be
// reused or renumbered, since callers store class ids.
#include "platform/dx/Catalog.h"
#include "platform/dx/TransformTable.h"

namespace dx {

namespace {

// One row of the table. Only the number is stored, since the rest of the class id is common to the
// family and is added by BuiltInClassId.
struct BuiltIn {
    std::uint32_t number;
    const char* name;
    DXTransformCreator create;
};

// Numbers run from 1 to 76 without gaps, so a new transform takes 77. The number is stored in each
// row, not derived from its position, so moving a row changes the listing order but no class id.
// Similar creators are separate entries: 55 is CreatePixelateTransition, while 67 is
// CreatePixelateFilter.
const BuiltIn kBuiltIns[] = {
    {1, "Crossfade", CreateCrossfade},
    {2, "Fade Through Colour", CreateFadeThroughColor},
    {3, "Additive Dissolve", CreateAdditiveDissolve},
    {4, "Wipe", CreateWipe},
    {5, "Barn Doors", CreateBarnDoors},
    {6, "Diagonal Barn Doors", CreateDiagonalDoors},
    {7, "Box Wipe", CreateBoxWipe},
    {8, "Edge Box Wipe", CreateEdgeBoxWipe},
    {9, "Corner Boxes", CreateCornerBoxes},
    {10, "Chevron Wipe", CreateChevronWipe},
    {11, "Bow Tie", CreateBowTie},
    {12, "Zig Zag", CreateZigZag},
    {13, "Wave Wipe", CreateSineWaveWipe},
    {14, "Comb", CreateComb},
    {15, "Staircase", CreateStaircase},
    {16, "Rectangle Iris", CreateRectangleIris},
    {17, "Diamond Iris", CreateDiamondIris},
    {18, "Circle Iris", CreateCircleIris},
    {19, "Ellipse Iris", CreateEllipseIris},
    {20, "Cross Iris", CreateCrossIris},
    {21, "Diagonal Cross Iris", CreateDiagonalCross},
    {22, "Star Iris", CreateStarIris},
    {23, "Polygon Iris", CreatePolygonIris},
    {24, "Rings", CreateRings},
    {25, "Grid Circles", CreateGridCircles},
    {26, "Grid Diamonds", CreateGridDiamonds},
    {27, "Grid Boxes", CreateGridBoxes},
    {28, "Clock Wipe", CreateClockWipe},
    {29, "Fan Wipe", CreateFanWipe},
    {30, "Wedge", CreateWedge},
    {31, "Pinwheel", CreatePinwheel},
    {32, "Corner Sweep", CreateCornerSweep},
    {33, "Spiral", CreateSpiral},
    {34, "Blinds", CreateBlinds},
    {35, "Checkerboard", CreateCheckerboard},
    {36, "Strips", CreateStrips},
    {37, "Random Dissolve", CreateRandomDissolve},
    {38, "Random Bars", CreateRandomBars},
    {39, "Random Blocks", CreateRandomBlocks},
    {40, "Cloud Dissolve", CreateCloudDissolve},
    {41, "Burn Wipe", CreateBurnWipe},
    {42, "Luma Wipe", CreateLumaWipe},
    {43, "Snake", CreateSnake},
    {44, "Spiral Boxes", CreateSpiralBoxes},
    {45, "Slide", CreateSlide},
    {46, "Push", CreatePush},
    {47, "Uncover", CreateUncover},
    {48, "Stretch", CreateStretch},
    {49, "Squeeze", CreateSqueeze},
    {50, "Inset", CreateInset},
    {51, "Zoom In", CreateZoomIn},
    {52, "Zoom Out", CreateZoomOut},
    {53, "Split Slide", CreateSplitSlide},
    {54, "Comb Slide", CreateCombSlide},
    {55, "Pixelate", CreatePixelateTransition},
    {56, "Blur", CreateBlur},
    {57, "Motion Blur", CreateMotionBlur},
    {58, "Glow", CreateGlow},
    {59, "Drop Shadow", CreateDropShadow},
    {60, "Sharpen", CreateSharpen},
    {61, "Emboss", CreateEmboss},
    {62, "Engrave", CreateEngrave},
    {63, "Edge Detect", CreateEdgeDetect},
    {64, "Wave", CreateWave},
    {65, "Ripple", CreateRipple},
    {66, "Mirror", CreateMirror},
    {67, "Mosaic", CreatePixelateFilter},
    {68, "Light", CreateLight},
    {69, "Invert", CreateInvert},
    {70, "Posterize", CreatePosterize},
    {71, "Brightness and Contrast", CreateBrightnessContrast},
    {72, "Grayscale", CreateGrayscale},
    {73, "Tint", CreateTint},
    {74, "Threshold", CreateThreshold},
    {75, "Alpha", CreateAlpha},
    {76, "Chroma Key", CreateChromaKey},};

}  // namespace

// Adds the number to the low three hex digits of Data1: 28 is 0x1C and gives 0x0FC8F01C, and 76 is
// 0x4C and gives 0x0FC8F04C. Numbers must stay at or below 4095 (0xFFF), as 4096 would carry into
// the fixed digits and give 0x0FC90000. The number isn't looked up in the table, so a result
// doesn't prove that such a class exists.
CLSID BuiltInClassId(std::uint32_t number) {
    // {0FC8Fnnn-F28D-4692-96A2-D1F38BA607A7}: one family of ids, the number in Data1.
    return {0x0FC8F000u + number, 0xF28D, 0x4692, {0x96, 0xA2, 0xD1, 0xF3, 0x8B, 0xA6, 0x07, 0xA7}};
}

// Builds a new list on each call and hands it over by value, so a caller may change its copy
// freely. It holds 77 classes, all in the same category.
std::vector<DXTransformClass> BuiltInTransformClasses() {
    std::vector<DXTransformClass> classes;
    // Gradient comes first and stays out of the table because it has a class id of its own, not
    // one computed from a number.
    classes.push_back({CLSID_DXGradient, "Gradient", CATID_DXImageTransform, CreateGradient});
    // Keeps the table's order, so number 1 follows directly after Gradient.
    for (const BuiltIn& b : kBuiltIns)
        classes.push_back({BuiltInClassId(b.number), b.name, CATID_DXImageTransform, b.create});
    return classes;
}

}  // namespace dx
