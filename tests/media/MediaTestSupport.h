// Shared helpers of the media layer's tests: the test media folder, opening
// a real graph, and bounded waits that keep Qt's event loop turning.
#pragma once

#include "platform/media/DShow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

namespace media_test {

// A file of the generated test media.
std::string MediaPath(const std::string& name);
std::wstring Wide(const std::string& text);

// A fresh real graph (whatever factory is installed is bypassed).
CComPtr<IGraphBuilder> NewRealGraph();

template <class I>
CComPtr<I> Query(IUnknown* graph, REFIID iid) {
    CComPtr<I> p;
    graph->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
}

// Pumps Qt events until done() or msBound passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int msBound);

// True when GStreamer has every named element.
bool HasElements(const std::vector<std::string>& names);

// The DIB the graph shows now (header + pixels), empty on failure.
std::vector<unsigned char> CurrentImage(IUnknown* graph);
// B, G, R of a pixel counted from the picture's top-left corner.
struct Bgr {
    int b, g, r;
};
Bgr PixelAt(const std::vector<unsigned char>& dib, int x, int y);

double Position(IUnknown* graph);

// The rectangle of pixels in which two 32-bit pictures of one size differ
// (empty when they are equal).
QRect Changed(const QImage& a, const QImage& b);

// A folder of the test's own under /tmp, gone with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace media_test
