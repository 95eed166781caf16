// Where the workbench's default inputs are: image A where the program
// writes it (the control sheet saves the paused frame there), image B and
// the meshes beside the program. Folder and file names match without
// regard to case, as on the system the files were first made for.
#pragma once

#include <string>

struct DefaultInputPaths {
    std::string imageA;
    std::string imageB;
    std::string meshA;
    std::string meshB;
};

DefaultInputPaths FindDefaultInputs();

// folder + "/" + relative, each part of relative taking the spelling found
// on disk when only its case differs; parts not found stay as written.
std::string PathIgnoringCase(const std::string& folder, const std::string& relative);
