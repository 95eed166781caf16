// Creators of the built-in 2-D transforms, one per registered class.
// TransformTable.cpp lists them with their ids and names. Platform-internal.
#pragma once

#include "platform/dx/DXTransform.h"

namespace dx {

// Declares creator functions that share one signature, the one DXTransformCreator describes, so
// the address of each can go into the create field of a DXTransformClass. Control reaches a
// creator through that pointer: a class is registered under its id, DXFindTransformClass returns
// the entry, and calling its create member hands an IDXTransform back through the out parameter,
// with the HRESULT telling success. A changed parameter list or return type here would no longer
// convert to the pointer type. A new transform needs its own class id, because registering an id a
// second time returns S_FALSE and keeps the first entry.
HRESULT CreateCrossfade(IDXTransform** transform);
HRESULT CreateFadeThroughColor(IDXTransform** transform);
HRESULT CreateAdditiveDissolve(IDXTransform** transform);
HRESULT CreateWipe(IDXTransform** transform);
HRESULT CreateBarnDoors(IDXTransform** transform);
HRESULT CreateDiagonalDoors(IDXTransform** transform);
HRESULT CreateBoxWipe(IDXTransform** transform);
HRESULT CreateEdgeBoxWipe(IDXTransform** transform);
HRESULT CreateCornerBoxes(IDXTransform** transform);
HRESULT CreateChevronWipe(IDXTransform** transform);
HRESULT CreateBowTie(IDXTransform** transform);
HRESULT CreateZigZag(IDXTransform** transform);
HRESULT CreateSineWaveWipe(IDXTransform** transform);
HRESULT CreateComb(IDXTransform** transform);
HRESULT CreateStaircase(IDXTransform** transform);
HRESULT CreateRectangleIris(IDXTransform** transform);
HRESULT CreateDiamondIris(IDXTransform** transform);
HRESULT CreateCircleIris(IDXTransform** transform);
HRESULT CreateEllipseIris(IDXTransform** transform);
HRESULT CreateCrossIris(IDXTransform** transform);
HRESULT CreateDiagonalCross(IDXTransform** transform);
HRESULT CreateStarIris(IDXTransform** transform);
HRESULT CreatePolygonIris(IDXTransform** transform);
HRESULT CreateRings(IDXTransform** transform);
HRESULT CreateGridCircles(IDXTransform** transform);
HRESULT CreateGridDiamonds(IDXTransform** transform);
HRESULT CreateGridBoxes(IDXTransform** transform);
HRESULT CreateClockWipe(IDXTransform** transform);
HRESULT CreateFanWipe(IDXTransform** transform);
HRESULT CreateWedge(IDXTransform** transform);
HRESULT CreatePinwheel(IDXTransform** transform);
HRESULT CreateCornerSweep(IDXTransform** transform);
HRESULT CreateSpiral(IDXTransform** transform);
HRESULT CreateBlinds(IDXTransform** transform);
HRESULT CreateCheckerboard(IDXTransform** transform);
HRESULT CreateStrips(IDXTransform** transform);
HRESULT CreateRandomDissolve(IDXTransform** transform);
HRESULT CreateRandomBars(IDXTransform** transform);
HRESULT CreateRandomBlocks(IDXTransform** transform);
HRESULT CreateCloudDissolve(IDXTransform** transform);
HRESULT CreateBurnWipe(IDXTransform** transform);
HRESULT CreateLumaWipe(IDXTransform** transform);
HRESULT CreateSnake(IDXTransform** transform);
HRESULT CreateSpiralBoxes(IDXTransform** transform);
HRESULT CreateSlide(IDXTransform** transform);
HRESULT CreatePush(IDXTransform** transform);
HRESULT CreateUncover(IDXTransform** transform);
HRESULT CreateStretch(IDXTransform** transform);
HRESULT CreateSqueeze(IDXTransform** transform);
HRESULT CreateInset(IDXTransform** transform);
HRESULT CreateZoomIn(IDXTransform** transform);
HRESULT CreateZoomOut(IDXTransform** transform);
HRESULT CreateSplitSlide(IDXTransform** transform);
HRESULT CreateCombSlide(IDXTransform** transform);
// The suffix keeps this creator apart from CreatePixelateFilter. Both live in namespace dx with
// the same parameter list, so under one shared name they would be a single function and could not
// stand for two classes.
HRESULT CreatePixelateTransition(IDXTransform** transform);
HRESULT CreateBlur(IDXTransform** transform);
HRESULT CreateMotionBlur(IDXTransform** transform);
HRESULT CreateGlow(IDXTransform** transform);
HRESULT CreateDropShadow(IDXTransform** transform);
HRESULT CreateSharpen(IDXTransform** transform);
HRESULT CreateEmboss(IDXTransform** transform);
HRESULT CreateEngrave(IDXTransform** transform);
HRESULT CreateEdgeDetect(IDXTransform** transform);
HRESULT CreateWave(IDXTransform** transform);
HRESULT CreateRipple(IDXTransform** transform);
HRESULT CreateMirror(IDXTransform** transform);
// Counterpart of CreatePixelateTransition. The two have the same type, so swapping them in a table
// entry still compiles and puts the wrong transform behind a class id.
HRESULT CreatePixelateFilter(IDXTransform** transform);
HRESULT CreateLight(IDXTransform** transform);
HRESULT CreateInvert(IDXTransform** transform);
HRESULT CreatePosterize(IDXTransform** transform);
HRESULT CreateBrightnessContrast(IDXTransform** transform);
HRESULT CreateGrayscale(IDXTransform** transform);
HRESULT CreateTint(IDXTransform** transform);
HRESULT CreateThreshold(IDXTransform** transform);
HRESULT CreateAlpha(IDXTransform** transform);
HRESULT CreateChromaKey(IDXTransform** transform);
// DXTypes.h publishes a gradient class id, CLSID_DXGradient, the only transform id it names, so
// callers can ask for that class directly. Classes without a named id there can still be found by
// enumerating their category through ICatInformation.
HRESULT CreateGradient(IDXTransform** transform);

}  // namespace dx
