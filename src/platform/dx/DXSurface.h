// Surfaces of the transform engine and the factory that makes, loads and
// converts them.
#pragma once

#include "platform/dx/DDraw.h"

// Lock flags.
inline constexpr DWORD DXLOCKF_READ = 0x0;
inline constexpr DWORD DXLOCKF_READWRITE = 0x1;
inline constexpr ULONG DXLOCK_INFINITE = 0xFFFFFFFFu;

// Where the locked pixels live: rows of 32-bit samples, lPitch bytes apart,
// starting at the top-left of the locked region.
struct DXNATIVETYPEINFO {
    BYTE* pFirstByte = nullptr;
    LONG lPitch = 0;
    SIZE size;
};

// Read access to a locked region. Coordinates are relative to the region.
struct IDXARGBReadPtr : IUnknown {
    virtual void GetNativeType(DXNATIVETYPEINFO* info) = 0;
    virtual void MoveToXY(ULONG x, ULONG y) = 0;
    // Copies up to count premultiplied samples from the current position into
    // buffer, converting from the surface's format; returns the number copied.
    // With move set the position advances by that number.
    virtual ULONG UnpackPremult(DXPMSAMPLE* buffer, ULONG count, BOOL move) = 0;
};

// Read-write access to a locked region.
struct IDXARGBReadWritePtr : IDXARGBReadPtr {
    // Fills rect (the whole region when null), clipped to the region, with a
    // premultiplied colour; with over set the colour is composited over what is there.
    virtual void FillRect(const RECT* rect, DXPMSAMPLE color, BOOL over) = 0;
    // Writes count premultiplied samples at the current position, converting to
    // the surface's format, and advances.
    virtual void PackPremultAndMove(const DXPMSAMPLE* samples, ULONG count) = 0;
};

struct IDXSurface : IUnknown {
    virtual HRESULT GetBounds(DXBNDS* bounds) = 0;
    virtual HRESULT GetPixelFormat(GUID* format, DWORD* reserved) = 0;
    // Locks bounds (the whole surface when null) and returns a pointer object of
    // the asked interface. The lock ends when that object is released. Bounds
    // outside the surface give DXTERR_INVALID_BOUNDS.
    virtual HRESULT LockSurface(const DXBNDS* bounds, ULONG timeout, DWORD flags, REFIID iid, void** pointer,
                                ULONG* generationId) = 0;
    virtual HRESULT GetDirectDrawSurface(REFIID iid, void** surface) = 0;
    // Counts every write to the pixels (locks for writing, blits, painters).
    virtual HRESULT GetGenerationId(ULONG* id) = 0;
};

struct IDXSurfaceFactory : IUnknown {
    // A new surface of the given bounds (X and Y from 0) and format. directDraw
    // and desc may be null; with a description its size is used when bounds are null.
    virtual HRESULT CreateSurface(IUnknown* directDraw, const DDSURFACEDESC* desc, const GUID* format,
                                  const DXBNDS* bounds, DWORD flags, IUnknown* outer, REFIID iid,
                                  void** surface) = 0;
    // Wraps an engine DirectDraw surface as an IDXSurface sharing its pixels.
    // A format, when given, must be the surface's own.
    virtual HRESULT CreateFromDDSurface(IUnknown* ddSurface, const GUID* format, DWORD flags, IUnknown* outer,
                                        REFIID iid, void** surface) = 0;
    // Decodes a PNG, JPEG, BMP or GIF file (first frame) into a new surface of
    // the given format (the working format when null).
    virtual HRESULT LoadImage(const wchar_t* fileName, IUnknown* directDraw, const DDSURFACEDESC* desc,
                              const GUID* format, REFIID iid, void** surface) = 0;
    // Same, from bytes in memory.
    virtual HRESULT LoadImageFromMemory(const void* data, std::size_t size, const GUID* format, REFIID iid,
                                        void** surface) = 0;
    virtual HRESULT CopySurfaceToNewFormat(IDXSurface* source, IUnknown* directDraw, const DDSURFACEDESC* desc,
                                           const GUID* destFormat, IDXSurface** newSurface) = 0;
};
