// Where the workbench's default inputs are: image A where the program
// writes it (the control sheet saves the paused frame there), image B and
// the meshes beside the program, names matched without regard to case.
#pragma once

#include <string>

struct DefaultInputPaths {
    std::string imageA;
    std::string imageB;
    std::string meshA;
    std::string meshB;
};

DefaultInputPaths FindDefaultInputs();
