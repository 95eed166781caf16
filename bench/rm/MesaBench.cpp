// The OpenGL side of the 3-D comparison: the scenes rm_bench exported, drawn
// by Mesa through OSMesa with the same camera, light, shading and texture
// filter (fixed-function OpenGL: Gouraud, one directional light, bilinear
// perspective-correct texturing, depth test, no culling). Which Mesa driver
// draws is chosen by GALLIUM_DRIVER (llvmpipe, softpipe); LP_NUM_THREADS=1
// keeps llvmpipe on one thread.
//
//   rm_mesa_bench LABEL DIR/NAME.scene ...
#include "BenchScenes.h"

#include <GL/osmesa.h>
#include <GL/gl.h>

#include <ctime>
#include <cstdlib>
#include <cstring>

namespace {

// CPU time of the whole process (all its threads): the machine is shared,
// and wall time would count other people's work.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Draws one whole frame. It relies on main having made a context current and set the projection,
// light, material and depth state. The arrays are read straight from the scene's vectors, so these
// must not change until the call returns.
void Draw(const bench3d::SceneData& s, GLuint texture) {
    glClearColor(0, 0, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A fourth component of 0 makes the light directional, and the vector points towards the
    // light, so (0, 0, 1) shines along -z. OpenGL transforms it by the modelview matrix current at
    // this call, so it has to come before the model matrix, or the light would turn with the mesh.
    const GLfloat lightDir[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glTranslatef(0, 0, -bench3d::kCameraZ);
    float m[3][3];
    bench3d::ModelBasis(s, m);
    // OpenGL takes matrices column by column, while ModelBasis fills m[row][column]; the first
    // four numbers are therefore the mesh's x axis, not the first row.
    const GLfloat model[16] = {m[0][0], m[1][0], m[2][0], 0, m[0][1], m[1][1], m[2][1], 0,
                               m[0][2], m[1][2], m[2][2], 0, 0,       0,       0,       1};
    glMultMatrixf(model);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, s.positions.data());
    glNormalPointer(GL_FLOAT, 0, s.normals.data());
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, s.uv.data());
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.triangles.size()), GL_UNSIGNED_INT, s.triangles.data());
    // Waits until the picture is finished, so that the time of a frame holds its rasterisation and
    // not just the queueing of commands.
    glFinish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LABEL SCENE...\n", argv[0]);
        return 2;
    }
    const char* label = argv[1];
    const double seconds = std::getenv("BENCH_SECONDS") ? std::atof(std::getenv("BENCH_SECONDS")) : 1.0;
    for (int a = 2; a < argc; ++a) {
        bench3d::SceneData s;
        if (!bench3d::LoadScene(argv[a], s)) {
            std::fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
        for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) {
            // OSMesa draws directly into this memory, so it must outlive the context. As
            // little-endian words, BGRA bytes read 0xAARRGGBB, the layout SavePpm unpacks.
            std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * h);
            OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
            if (!ctx || !OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, w, h)) {
                std::fprintf(stderr, "no OSMesa context\n");
                return 1;
            }
            glViewport(0, 0, w, h);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // glFrustum wants the extents at the near plane: 0.5 * 1 = 0.5 each way. Width and
            // height get the same extents whatever the picture's shape, which stretches the field
            // over the viewport.
            const float f = bench3d::kField * bench3d::kFront;
            glFrustum(-f, f, -f, f, bench3d::kFront, bench3d::kBack);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_CULL_FACE);
            glShadeModel(GL_SMOOTH);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
            // The default global ambient light is a dark grey, so it is set to black to leave
            // diffuse light alone.
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glLightfv(GL_LIGHT0, GL_AMBIENT, black);
            glLightfv(GL_LIGHT0, GL_SPECULAR, black);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
            glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
            GLuint texture = 0;
            if (s.textureSize) {
                glGenTextures(1, &texture);
                glBindTexture(GL_TEXTURE_2D, texture);
                // The default minifying filter wants mipmaps. With only level 0 uploaded, the
                // texture would count as incomplete and not be applied.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                // The textured plane's coordinates run to 2, so the texture has to repeat.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.textureSize, s.textureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                             s.texture.data());
            }
            for (int i = 0; i < 3; ++i) Draw(s, texture);
            int frames = 0;
            const double start = CpuSeconds();
            double elapsed = 0;
            // Runs at least 10 frames and at least the wanted time: at 30 ms a frame and 1 second,
            // it stops after 34 frames.
            while (frames < 10 || elapsed < seconds) {
                Draw(s, texture);
                ++frames;
                elapsed = CpuSeconds() - start;
            }
            const double fps = frames / elapsed;
            std::printf("%-9s %-14s %4dx%-4d %9.1f fps %12.0f tris/s\n", label, s.name.c_str(), w, h, fps,
                        fps * static_cast<double>(s.TriangleCount()));
            if (w == 640) {
                std::string out = argv[a];
                // Cuts the six characters of ".scene": with the label mesa, out/gouraud20k.scene
                // becomes out/gouraud20k-mesa.ppm.
                out = out.substr(0, out.size() - 6) + "-" + label + ".ppm";
                bench3d::SavePpm(out, buffer.data(), w, h, true);
            }
            // The texture belongs to the current context, so it is deleted before that is
            // destroyed.
            if (texture) glDeleteTextures(1, &texture);
            OSMesaDestroyContext(ctx);
        }
    }
    return 0;
}
