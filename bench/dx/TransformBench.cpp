// Time per frame of every registered 2-D transform at 1280x720, progress 0.5,
// on one thread, next to a pass that only reads two frames and writes one
// (the floor for any two-input transition).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "platform/dx/DXTransform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr LONG kWidth = 1280;
constexpr LONG kHeight = 720;

// Builds an opaque test frame, or returns a null pointer when the surface cannot be created. The
// seed shifts red by 40 and green by 1 per step, so the frames differ: the pixel at (0, 0) has red
// 40 and green 1 for seed 1, red 80 and green 2 for seed 2. With alpha at 255 the premultiplied
// colours equal the plain ones.
CComPtr<IDXSurface> Frame(IDXSurfaceFactory* factory, int seed) {
    CComPtr<IDXSurface> s;
    const DXBNDS bounds = DXDiscreteBounds(kWidth, kHeight);
    if (FAILED(factory->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                      reinterpret_cast<void**>(&s))))
        return s;
    CComPtr<IDXARGBReadWritePtr> ptr;
    s->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                   reinterpret_cast<void**>(&ptr), nullptr);
    std::vector<DXPMSAMPLE> row(kWidth);
    for (LONG y = 0; y < kHeight; ++y) {
        for (LONG x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | (((x + seed * 40) & 255) << 16) | (((y * 3 + seed) & 255) << 8) | ((x ^ y) & 255);
        ptr->MoveToXY(0, y);
        ptr->PackPremultAndMove(row.data(), kWidth);
    }
    return s;
}

struct Fixture {
    CComPtr<IDXTransformFactory> factory;
    CComPtr<IDXSurfaceFactory> surfaces;
    CComPtr<IDXSurface> a, b, out;
};

// Built on the first call and kept for the whole run, so every transform works on the same two
// inputs and overwrites the same output. RunTransform calls it before its timed loop, which keeps
// this cost out of the figures.
Fixture& Shared() {
    static Fixture f = [] {
        Fixture x;
        DXCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IDXTransformFactory,
                         reinterpret_cast<void**>(&x.factory));
        x.factory.QueryInterface(IID_IDXSurfaceFactory, &x.surfaces);
        CComPtr<IDXSurface> a = Frame(x.surfaces, 1), b = Frame(x.surfaces, 2), out = Frame(x.surfaces, 3);
        // Detach and Attach hand over the one reference without touching the count.
        x.a.Attach(a.Detach());
        x.b.Attach(b.Detach());
        x.out.Attach(out.Detach());
        return x;
    }();
    return f;
}

void RunTransform(benchmark::State& state, CLSID clsid) {
    Fixture& f = Shared();
    CComPtr<IDXTransform> t;
    if (FAILED(f.factory->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, clsid, IID_IDXTransform,
                                          reinterpret_cast<void**>(&t)))) {
        state.SkipWithError("CreateTransform failed");
        return;
    }
    // Counts the inputs by probing index 0, then 1, and stops at two because ins holds no more.
    // The test is for S_OK exactly, since S_FALSE would also pass as success. A one-input
    // transform gets only the first frame.
    ULONG inputs = 0;
    while (inputs < 2 && t->GetInOutInfo(FALSE, inputs, nullptr, nullptr, nullptr, nullptr) == S_OK) ++inputs;
    IUnknown* ins[2] = {f.a.p(), f.b.p()};
    IUnknown* outs[1] = {f.out.p()};
    CComPtr<IDXEffect> effect;
    // Setup binds the surfaces before the first Execute; progress is set once, so each iteration
    // renders the same halfway frame.
    if (FAILED(t->Setup(ins, inputs, outs, 1, 0)) || FAILED(t.QueryInterface(IID_IDXEffect, &effect)) ||
        FAILED(effect->put_Progress(0.5f))) {
        state.SkipWithError("Setup failed");
        return;
    }
    for (auto _ : state) {
        if (FAILED(t->Execute(nullptr, nullptr, nullptr))) {
            state.SkipWithError("Execute failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    // Items are pixels, 921,600 per iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Reads two frames and writes one with the least work per pixel.
void MemoryPass(benchmark::State& state) {
    std::vector<std::uint32_t> a(kWidth * kHeight, 0x11223344u), b(kWidth * kHeight, 0x55667788u),
        out(kWidth * kHeight);
    for (auto _ : state) {
        const std::uint32_t* pa = a.data();
        const std::uint32_t* pb = b.data();
        std::uint32_t* po = out.data();
        for (std::size_t i = 0; i < a.size(); ++i) po[i] = pa[i] | pb[i];
        // Lets the output pointer escape, so that the clobber below counts as a read of the
        // buffer; without the pair the compiler could drop the loop's writes.
        benchmark::DoNotOptimize(po);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("MemoryPass/read2write1", MemoryPass)->Unit(benchmark::kMillisecond);
    CComPtr<ICatInformation> cats;
    CComPtr<IEnumGUID> classes;
    if (FAILED(DXCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC, IID_ICatInformation,
                                reinterpret_cast<void**>(&cats))) ||
        FAILED(cats->EnumClassesOfCategories(1, &CATID_DXImageTransform, 0, nullptr, &classes))) {
        std::fprintf(stderr, "no transform registry\n");
        return 1;
    }
    GUID id;
    // Each class becomes its own benchmark, holding its own copy of id, which the next call
    // overwrites. Registration has to finish before the benchmarks are run.
    while (classes->Next(1, &id, nullptr) == S_OK) {
        std::string name;
        cats->GetClassDisplayName(id, &name);
        benchmark::RegisterBenchmark(("Transform/" + name).c_str(), RunTransform, id)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
