/*
 * Collects the four default input paths; opening them, and handling a failed load, is left to the
 * caller.
 */
#include "effects/DefaultInputs.h"

#include "app/EffectMedia.h"

DefaultInputPaths FindDefaultInputs() {
    DefaultInputPaths paths;
    paths.imageA = DefaultImageAPath();
    paths.imageB = ProgramMediaPath("image/defaultb.png");
    paths.meshA = ProgramMediaPath("geometry/defaulta.x");
    paths.meshB = ProgramMediaPath("geometry/defaultb.x");
    return paths;
}
