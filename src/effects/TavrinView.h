// The view: shows nothing over a playing video (the graph's video window
// does), the welcome screen without video, and places the video window when
// its size changes.
#pragma once

#include "platform/afx/View.h"

class CTavrinDoc;

class CTavrinView : public CView {
public:
    CTavrinView();
    ~CTavrinView() override;

    CTavrinDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Copy (57634): the view's picture onto the clipboard, when an open
    // video can give its current image.
    void OnEditCopy();

    void PaintWelcome(CDC* dc);
};
