// Parsed `.x` records into engine objects: mesh builders for meshes, frame
// trees for frames. Platform-internal.
#pragma once

#include "platform/rm/Frame.h"
#include "platform/rm/MeshBuilder.h"
#include "platform/rm/XFile.h"

namespace rm {

// The placement a frame's matrix (row vectors, translation last) describes.
Affine AffineFromXMatrix(const std::array<float, 16>& m);

// A new frame (with its child frames and their meshes as visuals) for a parsed frame.
HRESULT BuildFrame(const platform::xfile::Frame& source, bool rightHanded, Frame** frame);

// Every mesh of the document (frames flattened with their matrices) into
// one builder's data; only meshes called name when name is not empty.
// D3DRMERR_NOTFOUND when no mesh matched.
HRESULT FlattenDocument(const platform::xfile::Document& doc, const std::string& name, MeshBuilder& into);

// Builds every top-level object of the document that matches name (any when
// empty) and kinds (any when kindCount is 0), then hands each to callback
// with one reference the callback owns: meshes as mesh builders, frames as
// frames. Frames also become children of parent when one is given. Nothing
// is handed over when any object fails to build; D3DRMERR_NOTFOUND when
// nothing matched.
HRESULT DeliverObjects(const platform::xfile::Document& doc, const std::string& name, const IID* const* kinds,
                       DWORD kindCount, D3DRMLOADCALLBACK callback, void* arg, Frame* parent, bool rightHanded);

// Reads a file, logging the reader's error; D3DRMERR_BADFILE when it fails.
HRESULT ReadXFile(const std::string& path, platform::xfile::Document& doc);

}  // namespace rm
