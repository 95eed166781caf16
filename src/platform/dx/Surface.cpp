/*
 * Keeps 32-bit pixels in system memory and lends them out through locked pointers, blits and a
 * painter, with one many-readers-or-one-writer lock per surface. LockSurface and GetDC keep that
 * lock after they return: it ends with the last release of the pointer object or with ReleaseDC.
 * Blt holds its locks only for the length of the call. Ending a write raises the generation
 * number, so callers can notice that pixels may have changed.
 */
#include "platform/dx/Surface.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

namespace dx {

const IID IID_DxSurfaceImpl = {0x5B0C1E7A, 0x33D4, 0x4E0B, {0x9C, 0x61, 0x2F, 0x70, 0x8E, 0x11, 0xA4, 0x3D}};

// The reference added by the query becomes the smart pointer's own, so nothing has to be released
// here.
CComPtr<DxSurface> SurfaceFrom(IUnknown* object) {
    CComPtr<DxSurface> surface;
    if (object) object->QueryInterface(IID_DxSurfaceImpl, reinterpret_cast<void**>(&surface));
    return surface;
}

DxSurface::DxSurface(LONG width, LONG height, PixelFormat format)
    : m_width(width), m_height(height), m_format(format) {}

HRESULT DxSurface::Create(LONG width, LONG height, PixelFormat format, DxSurface** surface) {
    if (!surface) return E_POINTER;
    *surface = nullptr;
    // The side limit also bounds later arithmetic: a row of 32767 pixels takes 131068 bytes, which
    // fits easily in the LONG that Pitch returns.
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return E_INVALIDARG;
    DxSurface* s = new (std::nothrow) DxSurface(width, height, format);
    if (!s) return E_OUTOFMEMORY;
    try {
        // New surfaces are transparent black in the premultiplied formats and
        // opaque black in RGB32, so every format reads back the same picture.
        s->m_pixels.assign(static_cast<std::size_t>(width) * height,
                           format == PixelFormat::RGB32 ? 0xFF000000u : 0u);
    } catch (const std::bad_alloc&) {
        // The new object starts with one reference, so this frees it, and the caller's pointer
        // stays null.
        s->Release();
        return E_OUTOFMEMORY;
    }
    *surface = s;
    return S_OK;
}

HRESULT DxSurface::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // The two interface bases sit at different addresses inside the object, so each id needs its
    // own cast. IUnknown is answered with the IDXSurface face whichever face was asked, because
    // COM compares IUnknown pointers to tell objects apart.
    if (iid == IID_IUnknown || iid == IID_IDXSurface) *object = static_cast<IDXSurface*>(this);
    else if (iid == IID_IDirectDrawSurface) *object = static_cast<IDirectDrawSurface*>(this);
    else if (iid == IID_DxSurfaceImpl) *object = this;
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT DxSurface::GetBounds(DXBNDS* bounds) {
    if (!bounds) return E_POINTER;
    *bounds = DXDiscreteBounds(m_width, m_height);
    return S_OK;
}

HRESULT DxSurface::GetPixelFormat(GUID* format, DWORD* reserved) {
    if (!format) return E_POINTER;
    *format = PixelFormatGuid(m_format);
    if (reserved) *reserved = 0;
    return S_OK;
}

HRESULT DxSurface::GetGenerationId(ULONG* id) {
    if (!id) return E_POINTER;
    *id = m_generation;
    return S_OK;
}

HRESULT DxSurface::GetDirectDrawSurface(REFIID iid, void** surface) {
    return QueryInterface(iid, surface);
}

// A read conflicts only with a writer, a write with any holder. If thread A holds a read lock
// alone and asks to write, it gets E_UNEXPECTED at once; if thread B holds the write lock and A
// asks with a timeout of 50, A waits up to 50 ms and then gets E_ABORT. A timeout of 0 tests once
// without waiting.
HRESULT DxSurface::AcquireLock(bool write, ULONG timeoutMs) {
    std::unique_lock<std::mutex> guard(m_lockMutex);
    const auto self = std::this_thread::get_id();
    auto conflicts = [&] { return m_writing || (write && !m_readers.empty()); };
    auto onlyMine = [&] {
        if (m_writing) return m_writer == self;
        return std::all_of(m_readers.begin(), m_readers.end(), [&](auto id) { return id == self; });
    };
    if (conflicts()) {
        if (onlyMine()) return E_UNEXPECTED;
        // The condition is tested again on each wake-up, since another waiting thread may have
        // taken the lock first.
        if (timeoutMs == DXLOCK_INFINITE) m_lockFree.wait(guard, [&] { return !conflicts(); });
        else if (!m_lockFree.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return !conflicts(); }))
            return E_ABORT;
    }
    if (write) {
        m_writing = true;
        m_writer = self;
    } else {
        // One entry per lock, not per thread: a thread that reads twice is listed twice and must
        // release twice.
        m_readers.push_back(self);
    }
    return S_OK;
}

void DxSurface::ReleaseLock(bool write) {
    {
        std::lock_guard<std::mutex> guard(m_lockMutex);
        if (write) {
            m_writing = false;
            ++m_generation;
        } else {
            // A pointer object may be released on another thread than the one that locked. Then
            // some entry is dropped anyway, so that the number of readers still falls by one and a
            // waiting writer can get in.
            const auto it = std::find(m_readers.begin(), m_readers.end(), std::this_thread::get_id());
            m_readers.erase(it != m_readers.end() ? it : m_readers.begin());
        }
    }
    // Wakes all waiters, because several readers may be able to go on together. The mutex is
    // already free by now, so they don't run straight into it.
    m_lockFree.notify_all();
}

namespace {

// The pointer object of a lock: it owns the lock until its last release.
class SurfacePointer final : public RefCounted, public IDXARGBReadWritePtr {
public:
    // The lock must already be held in the mode given by write; this object only takes over the
    // duty to release it.
    SurfacePointer(DxSurface* surface, const RECT& region, bool write)
        : m_surface(surface), m_region(region), m_write(write) {}
    ~SurfacePointer() override { m_surface->ReleaseLock(m_write); }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDXARGBReadPtr || (m_write && iid == IID_IDXARGBReadWritePtr)) {
            *object = static_cast<IDXARGBReadWritePtr*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    void GetNativeType(DXNATIVETYPEINFO* info) override {
        if (!info) return;
        // The first byte belongs to the region's top left pixel, but the pitch is that of the
        // whole surface, so stepping by it stays in the same column.
        info->pFirstByte = reinterpret_cast<BYTE*>(m_surface->Row(m_region.top) + m_region.left);
        info->lPitch = m_surface->Pitch();
        info->size = {Width(), Height()};
    }
    void MoveToXY(ULONG x, ULONG y) override {
        // The column may stand one past the end, the row may not. In a 100 by 50 region, (120, 60)
        // becomes (100, 49), where reads and writes handle 0 pixels.
        m_x = std::min<ULONG>(x, Width());
        m_y = std::min<ULONG>(y, Height() ? Height() - 1 : 0);
    }
    // Reads stop at the end of the row and do not wrap to the next one, so the result can be less
    // than count; the caller moves to each row itself.
    ULONG UnpackPremult(DXPMSAMPLE* buffer, ULONG count, BOOL move) override {
        if (!buffer || Height() == 0) return 0;
        const ULONG n = std::min<ULONG>(count, Width() - m_x);
        ToPremultiplied(m_surface->Format(), Here(), buffer, n);
        if (move) m_x += n;
        return n;
    }
    // The rectangle is relative to the locked region and is clipped to it. The colour must be
    // premultiplied.
    void FillRect(const RECT* rect, DXPMSAMPLE color, BOOL over) override {
        if (!m_write) return;
        RECT r = rect ? *rect : RECT{0, 0, Width(), Height()};
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, Width());
        r.bottom = std::min<LONG>(r.bottom, Height());
        if (r.left >= r.right || r.top >= r.bottom) return;
        const std::uint32_t inverse = 255 - (color >> 24);
        std::uint32_t stored = 0;
        FromPremultiplied(m_surface->Format(), &color, &stored, 1);
        for (LONG y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = m_surface->Row(m_region.top + y) + m_region.left;
            // An opaque colour hides what lies below, so blending is skipped and the value
            // converted once above fills the whole run.
            if (!over || inverse == 0) {
                std::fill(row + r.left, row + r.right, stored);
                continue;
            }
            // Half-transparent red 0x80800000 over opaque white: inverse is 127, each white
            // channel gives (255 * 127 + 128) >> 8 = 127, and adding the colour gives 0xFFFF7F7F.
            for (LONG x = r.left; x < r.right; ++x) {
                std::uint32_t d = 0;
                ToPremultiplied(m_surface->Format(), &row[x], &d, 1);
                // color + d * (1 - alpha), two channels per multiply
                const std::uint32_t rb = (((d & 0x00FF00FFu) * inverse + 0x00800080u) >> 8) & 0x00FF00FFu;
                // These two channels were shifted down before the multiply, so their results
                // already lie in the right bytes and need only the mask.
                const std::uint32_t ag = ((((d >> 8) & 0x00FF00FFu) * inverse + 0x00800080u)) & 0xFF00FF00u;
                // No channel can carry into its neighbour: a premultiplied channel is at most
                // alpha, and the scaled destination is at most 255 - alpha.
                const std::uint32_t out = color + (rb | ag);
                FromPremultiplied(m_surface->Format(), &out, &row[x], 1);
            }
        }
    }
    void PackPremultAndMove(const DXPMSAMPLE* samples, ULONG count) override {
        if (!m_write || !samples || Height() == 0) return;
        const ULONG n = std::min<ULONG>(count, Width() - m_x);
        FromPremultiplied(m_surface->Format(), samples, Here(), n);
        m_x += n;
    }

private:
    LONG Width() const { return m_region.right - m_region.left; }
    LONG Height() const { return m_region.bottom - m_region.top; }
    std::uint32_t* Here() { return m_surface->Row(m_region.top + m_y) + m_region.left + m_x; }

    // Members are destroyed after the destructor body, so the surface outlives the ReleaseLock
    // call made there.
    CComPtr<DxSurface> m_surface;
    RECT m_region;
    bool m_write;
    ULONG m_x = 0;
    ULONG m_y = 0;
};

}  // namespace

// The arguments are checked before the lock is taken, so a bad request neither waits nor leaves a
// lock behind. Bounds with Min equal to Max are accepted and give an empty region.
HRESULT DxSurface::LockSurface(const DXBNDS* bounds, ULONG timeout, DWORD flags, REFIID iid, void** pointer,
                               ULONG* generationId) {
    if (!pointer) return E_POINTER;
    *pointer = nullptr;
    const bool write = (flags & DXLOCKF_READWRITE) != 0;
    if (iid != IID_IDXARGBReadPtr && iid != IID_IDXARGBReadWritePtr && iid != IID_IUnknown) return E_NOINTERFACE;
    if (iid == IID_IDXARGBReadWritePtr && !write) return E_INVALIDARG;
    RECT region{0, 0, m_width, m_height};
    if (bounds) {
        if (bounds->eType != DXBT_DISCRETE) return DXTERR_INVALID_BOUNDS;
        const DXDBND& bx = bounds->u.D[DXB_X];
        const DXDBND& by = bounds->u.D[DXB_Y];
        if (bx.Min < 0 || by.Min < 0 || bx.Max > m_width || by.Max > m_height || bx.Min > bx.Max || by.Min > by.Max)
            return DXTERR_INVALID_BOUNDS;
        region = {bx.Min, by.Min, bx.Max, by.Max};
    }
    const HRESULT hr = AcquireLock(write, timeout);
    if (FAILED(hr)) return hr;
    auto* ptr = new (std::nothrow) SurfacePointer(this, region, write);
    if (!ptr) {
        // No pointer object exists to release the lock later, so it is undone by hand.
        ReleaseLock(write);
        return E_OUTOFMEMORY;
    }
    if (generationId) *generationId = m_generation;
    *pointer = static_cast<IDXARGBReadWritePtr*>(ptr);
    return S_OK;
}

HRESULT DxSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
    if (!desc) return E_POINTER;
    // The caller must fill in dwSize beforehand; on a mismatch the structure is left untouched.
    if (desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC{};
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(m_width);
    desc->dwHeight = static_cast<DWORD>(m_height);
    desc->lPitch = Pitch();
    desc->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    DescribePixelFormat(m_format, &desc->ddpfPixelFormat);
    return S_OK;
}

namespace {
bool InsideAndNonEmpty(const RECT& r, LONG w, LONG h) {
    return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left < r.right && r.top < r.bottom;
}
}  // namespace

HRESULT DxSurface::Blt(const RECT* dstRect, IDirectDrawSurface* src, const RECT* srcRect, DWORD flags,
                       const DDBLTFX* fx) {
    CComPtr<DxSurface> source = SurfaceFrom(src);
    if (!source) return src ? DDERR_UNSUPPORTED : DDERR_INVALIDPARAMS;
    // A null rectangle means the whole surface. Rectangles that are empty or reach outside are
    // refused below, not clipped.
    const RECT dr = dstRect ? *dstRect : RECT{0, 0, m_width, m_height};
    const RECT sr = srcRect ? *srcRect : RECT{0, 0, source->m_width, source->m_height};
    if (!InsideAndNonEmpty(dr, m_width, m_height) || !InsideAndNonEmpty(sr, source->m_width, source->m_height))
        return DDERR_INVALIDPARAMS;
    if (source.p() == this) {
        // Overlapping source and destination: blit from a snapshot.
        DxSurface* copy = nullptr;
        HRESULT hr = Create(m_width, m_height, m_format, &copy);
        if (FAILED(hr)) return hr;
        CComPtr<DxSurface> snapshot;
        snapshot.Attach(copy);
        {
            // Zero timeout: if another thread is writing to this surface, the blit fails with
            // E_ABORT instead of waiting.
            ScopedSurfaceLock lock(this, false, 0);
            if (FAILED(lock.Result())) return lock.Result();
            snapshot->m_pixels = m_pixels;
        }
        source = std::move(snapshot);
    }
    // Taking both locks on one surface would fail, as the thread's own read lock blocks its write;
    // the snapshot above avoids that too.
    ScopedSurfaceLock readLock(source, false);
    if (FAILED(readLock.Result())) return readLock.Result();
    ScopedSurfaceLock writeLock(this, true);
    if (FAILED(writeLock.Result())) return writeLock.Result();
    StretchCopy(*source, sr, *this, dr);
    return S_OK;
}

// Lends out one painter at a time and keeps the write lock until ReleaseDC. It does not wait: any
// lock still held on the surface makes it fail.
HRESULT DxSurface::GetDC(IDXSurfaceDC** dc) {
    if (!dc) return E_POINTER;
    *dc = nullptr;
    if (m_dc) return E_UNEXPECTED;
    HRESULT hr = AcquireLock(true, 0);
    if (FAILED(hr)) return hr;
    hr = CreateSurfaceDC(this, dc);
    if (FAILED(hr)) {
        ReleaseLock(true);
        return hr;
    }
    m_dc = *dc;
    return S_OK;
}

HRESULT DxSurface::ReleaseDC(IDXSurfaceDC* dc) {
    if (!dc || dc != m_dc) return DDERR_NOTLOCKED;
    m_dc = nullptr;
    // This drops the reference GetDC handed out, so the caller must not release the painter as
    // well. It goes before the lock does, while no one else can reach the pixels.
    dc->Release();
    ReleaseLock(true);
    return S_OK;
}

}  // namespace dx
