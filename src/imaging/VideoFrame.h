// The frame the video renderer of a graph is showing, held as a packed DIB.
#pragma once

#include "platform/afx/CmdTarget.h"
#include "platform/media/DShow.h"

class CVideoFrame : public CCmdTarget {
public:
    CVideoFrame() = default;
    // A buffer of size bytes (nothing held when size is not positive or
    // memory is short).
    explicit CVideoFrame(LONG size);
    ~CVideoFrame() override;
    CVideoFrame(const CVideoFrame&) = delete;
    CVideoFrame& operator=(const CVideoFrame&) = delete;

    // Replaces the buffer with the frame the renderer of graph (the
    // document's) shows. FALSE, quietly, when there is no graph, video,
    // picture or memory; the buffer then holds nothing.
    BOOL GrabCurrentImage(IGraphBuilder* graph);

    LONG m_nSize = 0;            // bytes in m_pBuffer, 0 when nothing is held
    BYTE* m_pBuffer = nullptr;   // packed DIB, owned

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Free();
};
