#include "imaging/VideoFrame.h"

#include "platform/media/DShow.h"

#include <new>

BEGIN_MESSAGE_MAP(CVideoFrame, CCmdTarget)
END_MESSAGE_MAP()

CVideoFrame::CVideoFrame(LONG size) {
    if (size <= 0) return;
    m_pBuffer = new (std::nothrow) BYTE[static_cast<std::size_t>(size)]();
    if (m_pBuffer) m_nSize = size;
}

CVideoFrame::~CVideoFrame() { Free(); }

void CVideoFrame::Free() {
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nSize = 0;
}

BOOL CVideoFrame::GrabCurrentImage(IGraphBuilder* graph) {
    if (!graph) return FALSE;
    CComPtr<IBasicVideo> video;
    if (FAILED(graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video))) || !video) return FALSE;
    LONG size = 0;
    if (FAILED(video->GetCurrentImage(&size, nullptr)) || size <= 0) return FALSE;
    Free();
    m_pBuffer = new (std::nothrow) BYTE[static_cast<std::size_t>(size)]();
    if (!m_pBuffer) return FALSE;
    m_nSize = size;
    // The picture may change between the two calls (a new size after a
    // format change): a buffer the renderer did not fill is not a frame.
    LONG filled = size;
    if (FAILED(video->GetCurrentImage(&filled, reinterpret_cast<LONG*>(m_pBuffer)))) {
        Free();
        return FALSE;
    }
    return TRUE;
}
