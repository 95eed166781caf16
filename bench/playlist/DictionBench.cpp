// Load and Save of the playlist file at the sizes a user reaches and twice
// that, to show the cost grows linearly. Besides time, each run reports the
// heap it needed: allocations per operation and the peak of live heap bytes
// above what was live before the operation (counted by the operator new
// below), and the process's peak resident size.
#include "playlist/ArchiveWriter.h"
#include "playlist/Diction.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_count{0};

// Every block carries its size in front, so delete can count it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (!raw) throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    const std::size_t live = g_live += size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    ++g_count;
    return static_cast<char*>(raw) + kHeader;
}

void CountedFree(void* p) {
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    g_live -= *static_cast<std::size_t*>(raw);
    std::free(raw);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

namespace fs = std::filesystem;

std::string BenchFolder() {
    const fs::path dir = fs::temp_directory_path() / ("pomrel-playlist-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir.string();
}

// Names and locations of a realistic length (a music folder on a home drive).
void Fill(CDiction& diction, int titles, int entries) {
    for (int t = 0; t < titles; ++t) {
        const std::string title = "Playlist " + std::to_string(t);
        for (int e = 0; e < entries; ++e) {
            const std::string name = "Track " + std::to_string(e) + " - Some Artist.mpg";
            CPlayItem item{"/home/user/Music/Album " + std::to_string(t) + "/" + name, e};
            diction.AddItem(title, name, item);
        }
    }
}

struct Measure {
    std::size_t liveBefore;
    std::size_t countBefore;
    static Measure Start() {
        g_peak = g_live.load();
        return {g_live.load(), g_count.load()};
    }
};

void Report(benchmark::State& state, const Measure& m, std::size_t fileBytes) {
    state.counters["allocs"] = static_cast<double>(g_count - m.countBefore);
    state.counters["peak_heap_MiB"] = static_cast<double>(g_peak - m.liveBefore) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}

void BM_Load(benchmark::State& state) {
    const std::string path = BenchFolder() + "/load.plt";
    {
        CDiction source;
        source.Load(path + ".none");
        Fill(source, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!source.Save(path)) state.SkipWithError("cannot write the file to load");
    }
    const std::size_t fileBytes = fs::file_size(path);
    Measure m{};
    for (auto _ : state) {
        m = Measure::Start();
        CDiction diction;
        if (!diction.Load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(diction);
    }
    Report(state, m, fileBytes);
    fs::remove(path);
}

// Load and Save share one folder per process; it is removed at exit.
struct FolderCleanup {
    ~FolderCleanup() {
        std::error_code ec;
        fs::remove_all(BenchFolder(), ec);
    }
} g_cleanup;

void BM_Save(benchmark::State& state) {
    const std::string path = BenchFolder() + "/save.plt";
    CDiction diction;
    diction.Load(path);
    Fill(diction, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Measure m{};
    for (auto _ : state) {
        m = Measure::Start();
        if (!diction.Save(path)) state.SkipWithError("save failed");
    }
    Report(state, m, fs::file_size(path));
    fs::remove(path);
}

// The same save without the file system: the bytes only. Replacing a file on
// a disk also waits for the file system (a rename over an old file makes
// ext4 write the new blocks out first), which the whole-save figures include.
void BM_SerializeOnly(benchmark::State& state) {
    const std::string path = BenchFolder() + "/memory.plt";
    CDiction diction;
    diction.Load(path);
    Fill(diction, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Measure m{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        m = Measure::Start();
        ArchiveWriter writer;
        if (!diction.Serialize(writer)) state.SkipWithError("serialize failed");
        bytes = writer.Bytes().size();
        benchmark::DoNotOptimize(writer);
    }
    Report(state, m, bytes);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"titles", "entries"});
    b->Args({1000, 32})->Args({2000, 32})->Args({1, 10000})->Args({1, 20000});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_SerializeOnly)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
