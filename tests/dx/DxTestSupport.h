// Shared helpers of the engine's tests: factories, surfaces with known
// pictures, pixel access.
#pragma once

#include "platform/dx/DXTransform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dxtest {

// Text of a failing result, for assertion messages.
std::string Hr(HRESULT hr);

// The factory and its surface face; both fail the test when they cannot be made.
CComPtr<IDXTransformFactory> TransformFactory();
CComPtr<IDXSurfaceFactory> SurfaceFactory();
// The 2-D transform with that display name, made by the factory; empty (and
// the test failed) when there is none or it cannot be made.
CComPtr<IDXTransform> MakeNamedTransform(const std::string& name);

CComPtr<IDXSurface> NewSurface(LONG width, LONG height, const GUID& format = DDPF_PMARGB32);
// Premultiplied pixels of the whole surface, row by row.
std::vector<std::uint32_t> Pixels(IDXSurface* surface);
void Fill(IDXSurface* surface, const std::vector<std::uint32_t>& pixels);
void FillColor(IDXSurface* surface, std::uint32_t color);

// Deterministic opaque test pictures, distinct for distinct seeds, with
// detail in both directions (so moved or scaled content is told apart).
std::vector<std::uint32_t> Pattern(LONG width, LONG height, int seed);
// The same with a band of translucent pixels, to check premultiplied output.
std::vector<std::uint32_t> TranslucentPattern(LONG width, LONG height, int seed);

// A QGuiApplication for the tests that draw text (created once, never destroyed).
void EnsureGuiApplication();

}  // namespace dxtest
