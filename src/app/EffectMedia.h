// Where the effects workbench finds its default inputs. Image A is
// rewritten each time the control sheet opens, so it lives where the
// program can write; everything else under "media" is only read, from
// beside the program, its names matched without regard to case.
#pragma once

#include <string>

// GetDataDirectory() + "/media/image/defaulta.png"; the folders are made.
std::string DefaultImageAPath();
// GetExeDirectory() + "/media/" + relative ("image/defaultb.png",
// "geometry/defaulta.x"), each name matched without regard to case.
std::string ProgramMediaPath(const std::string& relative);
