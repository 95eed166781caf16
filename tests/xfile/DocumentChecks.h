// Checks over parsed `.x` documents shared by the tests and the fuzz target.
#pragma once

#include "platform/rm/XFile.h"

#include <cstddef>
#include <string>

namespace xfile_test {

// The first invariant of XFile.h that the document breaks, or "" when all
// hold; also that every number is finite and every colour within 0..1.
std::string BrokenInvariant(const platform::xfile::Document& document);

// Sums over every mesh of the document, those inside frames included.
struct Totals {
    std::size_t meshes = 0;
    std::size_t positions = 0;
    std::size_t corners = 0;  // face vertices, counted per face
    std::size_t faces = 0;
    platform::xfile::Vec3 min{0, 0, 0};
    platform::xfile::Vec3 max{0, 0, 0};  // bounds of the positions faces use
};
Totals Count(const platform::xfile::Document& document);

// The whole document as one line of text, for comparing with an expected
// reading: "mesh NAME: p=(x,y,z)... f=[a,b,c]..." and so on; parts that are
// empty are left out.
std::string Describe(const platform::xfile::Document& document);

}  // namespace xfile_test
