// The "media" page of the control sheet: loop mode, rate, window options,
// volume and balance (heard at once while their sliders move), mute, the
// windowless style, and a snapshot of information about the open medium.
// The document fills the values before the sheet opens and takes them back
// after it closes with OK.
#pragma once

#include "frame/SelectionCombo.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/PropertyPage.h"
#include "platform/afx/SliderCtrl.h"
#include "platform/afx/ToolTipCtrl.h"

#include <array>
#include <string>

class CStatus;

class CTavrinPageMedia : public CPropertyPage {
public:
    CTavrinPageMedia();
    ~CTavrinPageMedia() override;

    CToolTipCtrl m_tooltip;
    int m_nLoop = 0;
    bool m_bNativeSize = false;
    bool m_bTopmost = false;
    double m_dRate = 1.0;
    CSliderCtrl m_volumeSlider;
    int m_nVolume = 0;
    CSliderCtrl m_balanceSlider;
    int m_nBalance = 0;
    bool m_bMute = false;
    std::array<std::string, 10> m_info;
    bool m_bWindowless = false;
    CComboBox m_infoCombo;
    CSelectionCombo m_loopCombo;
    // The sound track playing, when the medium has several (the document
    // sets it with the other values); it follows the ten lines.
    std::string m_strSoundTrack;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The ten information lines for a media record, the last one empty.
    static std::array<std::string, 10> FormatInfo(const CStatus& status);
    // The line after them that names the sound track playing.
    static std::string FormatSoundTrack(const std::string& label);

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) override;
    void OnWindowless();
    // Their values travel by data exchange alone.
    void OnNativeSize() {}
    void OnTopmost() {}
};
