// Platform-internal: the drive letters in force and the name matching that
// the drive and search calls share.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

using DriveMap = std::map<char, std::string>;  // upper-case letter to folder
DriveMap CurrentDriveMap();

bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// "E:\A\b" gives E's folder and {"A", "b"}; false when not in drive form.
bool SplitDriveForm(const std::string& path, std::string& root, std::vector<std::string>& parts);
// folder/name, or the entry of folder whose name differs from it only in case.
std::filesystem::path ResolveComponent(const std::filesystem::path& folder, const std::string& name);

}  // namespace platform
