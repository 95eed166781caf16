// Speed of reading `.x` files: our reader (ParseFile: the file read and
// parsed into the records the mesh builder takes) beside assimp's
// (Assimp::Importer::ReadFile with no post-processing: the file read,
// parsed and turned into its scene), in one process, on the same file,
// runs alternating between the two after one warm-up run of each. Times are
// the calling thread's CPU time (the machine is shared) and wall time; each
// figure is the median, with the least beside it.
//
//   xfile_bench FILE [RUNS]
//   xfile_bench --torus RING TUBE [RUNS]   generates the file first (pomrel_meshgen)
#include "platform/rm/XFile.h"

#ifdef POMREL_WITH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The time one run took, in seconds.
struct Sample {
    double cpu = 0;
    double wall = 0;
};

// Counts the calling thread only; work a reader handed to other threads would show in the wall
// time but not here.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Runs the work once between two readings of both clocks. The wall clock is started last and,
// since braces evaluate from left to right, also stopped last. Whatever the work frees before it
// returns is part of the time.
Sample Time(const std::function<void()>& work) {
    const double cpu = ThreadCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    work();
    return {ThreadCpuSeconds() - cpu, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

// Totals used to check that both readers took the same geometry from the file.
struct Counts {
    std::size_t faces = 0;
    std::size_t corners = 0;
};

// Two quads and a triangle, for example, add 3 faces and 11 corners.
void Add(const platform::xfile::Mesh& mesh, Counts& counts) {
    counts.faces += mesh.faces.size();
    for (const auto& face : mesh.faces) counts.corners += face.size();
}

// Adds the frame's own meshes, then goes down into its child frames, so the whole tree is counted.
void Add(const platform::xfile::Frame& frame, Counts& counts) {
    for (const auto& mesh : frame.meshes) Add(mesh, counts);
    for (const auto& child : frame.children) Add(child, counts);
}

// Parses the file anew on each call and ends the program with the line and message if that fails.
// The document dies on return, so a timed run includes counting and freeing it, as ReadAssimp does
// with its scene.
Counts ReadOurs(const std::string& path) {
    platform::xfile::Document document;
    platform::xfile::Error error;
    if (!platform::xfile::ParseFile(path, document, error)) {
        std::fprintf(stderr, "%s:%zu: %s\n", path.c_str(), error.line, error.message.c_str());
        std::exit(1);
    }
    Counts counts;
    for (const auto& object : document.objects) {
        // Whatever is not a mesh at the top level is counted as a frame.
        if (object.kind == platform::xfile::Object::Kind::Mesh) Add(object.mesh, counts);
        else Add(object.frame, counts);
    }
    return counts;
}

#ifdef POMREL_WITH_ASSIMP
Counts ReadAssimp(const std::string& path) {
    Assimp::Importer importer;
    // The importer owns the scene, which is freed with it on return. Flags of 0 ask for no
    // post-processing, so equal vertices are not joined.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
        std::fprintf(stderr, "assimp: %s\n", importer.GetErrorString());
        std::exit(1);
    }
    Counts counts;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        counts.faces += scene->mMeshes[i]->mNumFaces;
        // The vertex count stands for face corners only as long as each corner has a vertex of its
        // own; main prints a warning when the totals differ.
        counts.corners += scene->mMeshes[i]->mNumVertices;
    }
    return counts;
}
#endif

struct Summary {
    double median = 0;
    double least = 0;
};

// Takes a copy because it sorts. The list must not be empty. Of 5 values the median is the third
// smallest; of 4 it is also the third, the upper of the middle two.
Summary Summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front()};
}

// CPU and wall times are summarised apart, so their medians may come from different runs. The rate
// divides the file size by the median: 20 MB in 0.5 s is 40 MB/s.
void Print(const char* who, const std::vector<Sample>& samples, double mb) {
    std::vector<double> cpu, wall;
    for (const Sample& s : samples) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
    const Summary c = Summarize(cpu), w = Summarize(wall);
    std::printf("%-7s cpu %.3f s (least %.3f)  %7.1f MB/s   wall %.3f s (least %.3f)  %7.1f MB/s\n", who, c.median, c.least,
                mb / c.median, w.median, w.least, mb / w.median);
}

int Usage() {
    std::fprintf(stderr, "usage: xfile_bench FILE [RUNS]\n       xfile_bench --torus RING TUBE [RUNS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string path = argv[1];
    int next = 2;
    std::filesystem::path generated;
    if (path == "--torus") {
        if (argc < 4) return Usage();
        // The process number in the name keeps two benchmarks running at once from writing to the
        // same file.
        generated = std::filesystem::temp_directory_path() / ("pomrel-xfile-bench-" + std::to_string(getpid()) + ".x");
        const std::string meshgen = (std::filesystem::path(POMREL_MESHGEN)).string();
        // Going through atoi means that only numbers reach the command line: 12abc becomes 12.
        const std::string command = meshgen + " torus " + std::to_string(std::atoi(argv[2])) + " " +
                                    std::to_string(std::atoi(argv[3])) + " " + generated.string();
        if (std::system(command.c_str()) != 0) return 1;
        path = generated.string();
        // RING and TUBE take up two more arguments, so RUNS is now the fifth entry of argv.
        next = 4;
    }
    // At least one run, since Summarize needs a value; 0 or a word gives 1.
    const int runs = argc > next ? std::max(1, std::atoi(argv[next])) : 5;
    // Megabytes of a million bytes. For a path that does not exist file_size throws, before either
    // reader is tried.
    const double mb = std::filesystem::file_size(path) / 1e6;

    std::vector<Sample> ours;
    Counts ourCounts;
    ReadOurs(path);  // warm-up: the file into the page cache, the heap grown
#ifdef POMREL_WITH_ASSIMP
    std::vector<Sample> theirs;
    Counts theirCounts;
    ReadAssimp(path);
#endif
    for (int i = 0; i < runs; ++i) {
        ours.push_back(Time([&] { ourCounts = ReadOurs(path); }));
#ifdef POMREL_WITH_ASSIMP
        theirs.push_back(Time([&] { theirCounts = ReadAssimp(path); }));
#endif
    }
    // Only now, because each run opens the file again; the path is still used for the report.
    if (!generated.empty()) std::filesystem::remove(generated);

    std::printf("%s: %.1f MB, %zu faces, %zu face corners; %d runs each\n", path.c_str(), mb, ourCounts.faces,
                ourCounts.corners, runs);
    Print("ours", ours, mb);
#ifdef POMREL_WITH_ASSIMP
    Print("assimp", theirs, mb);
    // Their median over ours, so more than 1 means ours is faster: 0.6 s against 0.2 s prints
    // 3.00x.
    const double ratio = Summarize([&] {
                             std::vector<double> v;
                             for (const Sample& s : theirs) v.push_back(s.cpu);
                             return v;
                         }()).median /
                         Summarize([&] {
                             std::vector<double> v;
                             for (const Sample& s : ours) v.push_back(s.cpu);
                             return v;
                         }()).median;
    std::printf("ours is %.2fx as fast as assimp (median CPU time)\n", ratio);
    // Different totals mean the two did not do the same work, and the ratio should be read with
    // that in mind.
    if (theirCounts.faces != ourCounts.faces || theirCounts.corners != ourCounts.corners) {
        std::printf("warning: assimp read %zu faces and %zu corners\n", theirCounts.faces, theirCounts.corners);
    }
#else
    std::printf("assimp: not measured (libassimp-dev was not found when this was built)\n");
#endif
    return 0;
}
