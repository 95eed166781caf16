/*
 * Shows the playback options and a text snapshot of the open medium, and hands some changes to the
 * document before the sheet closes. Data exchange carries the check boxes and the rate between
 * members and controls; the sliders and the loop list are only attached there and get their values
 * in OnInitDialog. From then on a slider move or a click on the windowless box goes straight to
 * the document, while the other values wait in the members.
 */
#include "controlpanel/TavrinPageMedia.h"

#include "app/TavrinApp.h"
#include "frame/ControlTips.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <cstdio>
#include <vector>

namespace {
// The row number in this order is the value of m_nLoop: 1 selects "single loop". Reordering the
// names changes what a stored number means.
constexpr const char* kLoopNames[] = {"no loop", "single loop", "group loop"};

// Text beyond 127 characters is cut off, not overrun. The arguments are not checked against the
// format, so each must have the type its specifier names.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char line[128];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}
}  // namespace

BEGIN_MESSAGE_MAP(CTavrinPageMedia, CPropertyPage)
    ON_BN_CLICKED(IDC_WINDOWLESS, OnWindowless)
    ON_BN_CLICKED(IDC_NATIVE_SIZE, OnNativeSize)
    ON_BN_CLICKED(IDC_TOPMOST, OnTopmost)
END_MESSAGE_MAP()

CTavrinPageMedia::CTavrinPageMedia() : CPropertyPage(IDD_PAGE_MEDIA) {}

CTavrinPageMedia::~CTavrinPageMedia() = default;

void CTavrinPageMedia::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_INFO, m_infoCombo);
    DDX_Control(dx, IDC_LOOP, m_loopCombo);
    DDX_Check(dx, IDC_NATIVE_SIZE, m_bNativeSize);
    DDX_Check(dx, IDC_TOPMOST, m_bTopmost);
    DDX_Text(dx, IDC_RATE, m_dRate);
    // The range check has to follow the rate's own exchange directly, because a DDV call refers to
    // the control exchanged last.
    DDV_MinMaxDouble(dx, m_dRate, kMinRate, kMaxRate);
    DDX_Check(dx, IDC_WINDOWLESS, m_bWindowless);
    DDX_Check(dx, IDC_MUTE, m_bMute);
    DDX_Control(dx, IDC_VOLUME, m_volumeSlider);
    DDX_Control(dx, IDC_BALANCE, m_balanceSlider);
}

// The last width in each format is a minimum, so a duration of 12.5 reads "length 12.50000".
std::array<std::string, 10> CTavrinPageMedia::FormatInfo(const CStatus& s) {
    return {
        Format("width  %d", static_cast<int>(s.m_nVideoWidth)),
        Format("height %d", static_cast<int>(s.m_nVideoHeight)),
        Format("avage time   %4.5lf", s.m_dAvgTimePerFrame),
        Format("current time %4.5lf", s.m_dCurrentPosition),
        Format("length %4.5lf", s.m_dDuration),
        Format("start time   %4.5lf", s.m_dPrerollTime),
        Format("stop time    %4.5lf", s.m_dStopTime),
        Format("bitrate      %d", static_cast<int>(s.m_nBitRate)),
        Format("bit errrate  %d", static_cast<int>(s.m_nBitErrorRate)),
        std::string(),
    };
}

std::string CTavrinPageMedia::FormatSoundTrack(const std::string& label) { return "audio  " + label; }

BOOL CTavrinPageMedia::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the combo boxes and sliders; none of them
    // can be used before it.
    CPropertyPage::OnInitDialog();

    // Range before position: a slider holds its position within its current range, so a volume of
    // -3000 set first would be lost.
    m_volumeSlider.SetRange(-10000, 0);
    m_volumeSlider.SetTicFreq(1000);
    m_volumeSlider.SetPos(m_nVolume);
    m_balanceSlider.SetRange(-10000, 10000);
    m_balanceSlider.SetTicFreq(5000);
    m_balanceSlider.SetPos(m_nBalance);

    for (const char* name : kLoopNames) m_loopCombo.AddString(name);
    m_loopCombo.SetCurSel(m_nLoop);
    m_loopCombo.SetOwnerTarget(this);

    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    if (!doc) return FALSE;
    // A snapshot: the document refreshed its record just before the sheet opened.
    m_info = FormatInfo(doc->m_status);
    // m_info has exactly ten places, so the optional sound track line needs a list that can grow.
    std::vector<std::string> lines(m_info.begin(), m_info.end());
    if (!m_strSoundTrack.empty()) lines.push_back(FormatSoundTrack(m_strSoundTrack));
    for (const std::string& line : lines) {
        m_infoCombo.AddString(line);
        LOG_DEBUG("sheet", "media information: \"%s\"", line.c_str());
        platform::PostEvent("info", line);
    }
    m_infoCombo.SetWindowText("info");
    m_infoCombo.SetDroppedWidth(128);

    InstallControlTips(this, m_tooltip);
    return TRUE;
}

void CTavrinPageMedia::OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    // Both sliders report here, so both positions are read and applied whichever one moved.
    m_nVolume = m_volumeSlider.GetPos();
    m_nBalance = m_balanceSlider.GetPos();
    // Heard at once; the document takes the page's values while the sheet is open.
    LOG_DEBUG("sheet", "sliders: volume %d balance %d", m_nVolume, m_nBalance);
    if (CTavrinDoc* doc = TavrinApp()->m_pDoc) {
        doc->ApplyVolume();
        doc->ApplyBalance();
    }
    CPropertyPage::OnHScroll(code, pos, scrollBar);
}

void CTavrinPageMedia::OnWindowless() {
    m_bWindowless = !m_bWindowless;
    // The style itself changes when the sheet closes with OK.
    if (CTavrinDoc* doc = TavrinApp()->m_pDoc) doc->m_bWindowless = m_bWindowless;
}

BOOL CTavrinPageMedia::PreTranslateMessage(MSG* msg) {
    // Relayed before the base class, which may consume the message.
    RelayControlTips(m_tooltip, msg);
    return CPropertyPage::PreTranslateMessage(msg);
}
