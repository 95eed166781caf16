// The engine's one surface class: an IDXSurface and an IDirectDrawSurface over
// the same pixels. Platform-internal; the product sees only the interfaces.
#pragma once

#include "platform/dx/DXSurface.h"
#include "platform/dx/PixelFormat.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dx {

// Asking any engine surface for this id yields the concrete object.
extern const IID IID_DxSurfaceImpl;

inline constexpr LONG kMaxSurfaceSide = 32767;

class DxSurface final : public RefCounted, public IDXSurface, public IDirectDrawSurface {
public:
    static HRESULT Create(LONG width, LONG height, PixelFormat format, DxSurface** surface);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IDXSurface
    HRESULT GetBounds(DXBNDS* bounds) override;
    HRESULT GetPixelFormat(GUID* format, DWORD* reserved) override;
    HRESULT LockSurface(const DXBNDS* bounds, ULONG timeout, DWORD flags, REFIID iid, void** pointer,
                        ULONG* generationId) override;
    HRESULT GetDirectDrawSurface(REFIID iid, void** surface) override;
    HRESULT GetGenerationId(ULONG* id) override;

    // IDirectDrawSurface
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override;
    HRESULT Blt(const RECT* dstRect, IDirectDrawSurface* src, const RECT* srcRect, DWORD flags,
                const DDBLTFX* fx) override;
    HRESULT GetDC(IDXSurfaceDC** dc) override;
    HRESULT ReleaseDC(IDXSurfaceDC* dc) override;
    HRESULT SetClipper(IDirectDrawClipper*) override { return DDERR_UNSUPPORTED; }

    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    std::uint32_t* Row(LONG y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* Row(LONG y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    LONG Pitch() const { return m_width * 4; }
    std::uint32_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }

    // Many readers or one writer. A request that conflicts only with locks the
    // calling thread already holds fails at once (waiting would never end);
    // otherwise it waits up to timeoutMs. Returns DXTERR_... on failure.
    HRESULT AcquireLock(bool write, ULONG timeoutMs);
    void ReleaseLock(bool write);

private:
    DxSurface(LONG width, LONG height, PixelFormat format);
    ~DxSurface() override {
        if (m_dc) m_dc->Release();
    }

    LONG m_width;
    LONG m_height;
    PixelFormat m_format;
    std::vector<std::uint32_t> m_pixels;
    std::uint32_t m_generation = 1;

    std::mutex m_lockMutex;
    std::condition_variable m_lockFree;
    std::vector<std::thread::id> m_readers;
    bool m_writing = false;
    std::thread::id m_writer;

    IDXSurfaceDC* m_dc = nullptr;  // the painter lent out, if any (it holds the write lock)
};

// The engine surface behind any interface of one; null for foreign objects.
CComPtr<DxSurface> SurfaceFrom(IUnknown* object);

// A held lock, released on destruction.
class ScopedSurfaceLock {
public:
    ScopedSurfaceLock(DxSurface* surface, bool write, ULONG timeoutMs = DXLOCK_INFINITE)
        : m_surface(surface), m_write(write), m_hr(surface->AcquireLock(write, timeoutMs)) {}
    ~ScopedSurfaceLock() {
        if (SUCCEEDED(m_hr)) m_surface->ReleaseLock(m_write);
    }
    ScopedSurfaceLock(const ScopedSurfaceLock&) = delete;
    ScopedSurfaceLock& operator=(const ScopedSurfaceLock&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    DxSurface* m_surface;
    bool m_write;
    HRESULT m_hr;
};

// Creates the painter for a surface that the caller has locked for writing.
HRESULT CreateSurfaceDC(DxSurface* surface, IDXSurfaceDC** dc);

// Smoothly resamples src (rectangle sr) onto dst (rectangle dr); both must be
// inside their surfaces. Converts formats. Caller holds the locks.
void StretchCopy(const DxSurface& src, const RECT& sr, DxSurface& dst, const RECT& dr);

}  // namespace dx
