// The "control" window: a modal property sheet with the playlist page, the
// media page and the transform page. It sits over the
// transport bar, relabels its buttons "close" and "cancel", refreshes the
// workbench's default image A from the current video frame, and on "close"
// remembers the active page and may start playing a title as a group.
#pragma once

#include "controlpanel/TavrinPageMedia.h"
#include "controlpanel/TavrinPageTransform.h"
#include "platform/afx/PropertySheet.h"
#include "playlist/TavrinPagePlaylist.h"

#include <vector>

class CTavrinSheet : public CPropertySheet {
public:
    // startPage: 0 playlist, 1 media, 2 transform.
    explicit CTavrinSheet(int startPage);
    ~CTavrinSheet() override;

    int m_nLastActivePage;
    CTavrinPagePlaylist m_pagePlaylist;
    CTavrinPageMedia m_pageMedia;
    CTavrinPageTransform m_pageTransform;

    // The pages in tab order; the page indices are their places here.
    std::vector<CPropertyPage*> Pages() { return {&m_pagePlaylist, &m_pageMedia, &m_pageTransform}; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Sizes and places of the sheet for a screen answer.
    struct Layout {
        int width;
        int height;
        RECT close;   // left, top, width, height
        RECT cancel;
        int tabReduction;
    };
    static const Layout& LayoutFor(BOOL highDpi);

private:
    void PlaceOverTransportBar(const Layout& layout);
    // Default image A: the frame the video shows, else a copy of image B.
    void PrepareDefaultImageA();
};
