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

// Reads a file, logging the reader's error; D3DRMERR_BADFILE when it fails.
HRESULT ReadXFile(const std::string& path, platform::xfile::Document& doc);

}  // namespace rm
