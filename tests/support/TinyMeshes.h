// Small `.x` texts for tests that need meshes on disk: a cube of side 1
// round the origin, its faces wound outward; two top-level meshes; a
// top-level frame holding a mesh.
#pragma once

namespace testing_support {

inline constexpr char kCubeX[] =
    "xof 0302txt 0032\n"
    "Mesh cube {\n"
    " 8;\n"
    " -0.5;-0.5;-0.5;, 0.5;-0.5;-0.5;, 0.5;0.5;-0.5;, -0.5;0.5;-0.5;,\n"
    " -0.5;-0.5;0.5;, 0.5;-0.5;0.5;, 0.5;0.5;0.5;, -0.5;0.5;0.5;;\n"
    " 6;\n"
    " 4;4,5,6,7;, 4;1,0,3,2;, 4;5,1,2,6;, 4;0,4,7,3;, 4;7,6,2,3;, 4;0,1,5,4;;\n"
    "}\n";

inline constexpr char kTwoMeshesX[] =
    "xof 0302txt 0032\n"
    "Mesh one { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n"
    "Mesh two { 4; 0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;; 1; 4;0,1,2,3;; }\n";

inline constexpr char kFrameX[] =
    "xof 0302txt 0032\n"
    "Frame holder {\n"
    "  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;; }\n"
    "  Mesh inner { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n"
    "}\n";

}  // namespace testing_support
