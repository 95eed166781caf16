// The control file: options read once at start-up, and the start-up branch
// that applies them to the first medium.
#include "app/TavrinApp.h"

#include "frame/MainFrame.h"
#include "platform/sys/Files.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/PrivateProfile.h"
#include "playback/TavrinDoc.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A file's rate outside the playable range is brought to the nearest end of
// it (an overflowing exponent is the fastest), and text that gives no usable
// rate (no digits, 0, a negative number) leaves the file's default.
constexpr double kFileDefaultRate = 1.0;

// The unusable values are turned away before the clamp, because std::clamp would raise 0 or a
// negative rate to kMinRate and let a NaN through. So -2 gives 1.0, while 0.01 becomes
// 0.0333333333 and 500 becomes 200.
double PlayableRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0) return kFileDefaultRate;
    return std::clamp(rate, kMinRate, kMaxRate);
}

class ControlFileReader {
public:
    explicit ControlFileReader(const std::string& fileName) : m_fileName(fileName) {}

    // A key the file lacks yields defaultText, so callers need no separate test for it. The buffer
    // holds 255 characters and the terminator; a longer value is cut there. The result is a copy,
    // so it outlives the buffer.
    std::string Text(const char* section, const char* key, const char* defaultText) const {
        char buffer[256];
        GetPrivateProfileStringA(section, key, defaultText, buffer, sizeof buffer, m_fileName.c_str());
        return buffer;
    }
    // The default is text because it takes the same path through the parser as a value from the
    // file.
    int Int(const char* section, const char* key, const char* defaultText) const {
        return platform::ParseDecimalInt(Text(section, key, defaultText));
    }

private:
    std::string m_fileName;
};

}  // namespace

// Without a control file the options keep the values they already had, and that too counts as
// success.
BOOL CTavrinApp::ReadControlFile() {
    if (!m_cmdInfo.m_bControlFile) return TRUE;
    const ControlFileReader file(m_cmdInfo.m_strControlFile);
    CPlayerOptions& o = m_options;
    // The comparisons are exact and case-sensitive: a missing key gives the default "enable" and
    // switches this on, but "Enable" or "1" switches it off.
    o.m_bKeyboard = file.Text("control", "keyboard", "enable") == "enable";
    o.m_bVBar = file.Text("control", "vbar", "enable") == "enable";
    o.m_bAutoExit = file.Text("control", "autoexit", "false") == "true";
    o.m_bStatusBar = file.Text("control", "statusbar", "show") == "show";
    o.m_bFixed = file.Text("control", "fixed", "true") == "true";
    o.m_nVBarX = file.Int("vbar", "orgx", "400");
    o.m_nVBarY = file.Int("vbar", "orgy", "320");
    // The default covers only a missing key. A word that matches no branch leaves the mode as it
    // was, and the loop setting below works the same way.
    const std::string mode = file.Text("window", "mode", "normal");
    if (mode == "normal") {
        o.m_nWindowMode = WindowMode::Normal;
    } else if (mode == "windowless") {
        o.m_nWindowMode = WindowMode::Windowless;
    } else if (mode == "fullscreen") {
        o.m_nWindowMode = WindowMode::Fullscreen;
    } else if (mode == "maximum") {
        o.m_nWindowMode = WindowMode::Maximum;
    }
    o.m_nWidth = file.Int("window", "width", "420");
    o.m_nHeight = file.Int("window", "height", "300");
    o.m_nOrgX = file.Int("window", "orgx", "0");
    o.m_nOrgY = file.Int("window", "orgy", "0");
    const std::string loop = file.Text("media", "loop", "none");
    if (loop == "none") {
        o.m_nLoop = LoopMode::None;
    } else if (loop == "single") {
        o.m_nLoop = LoopMode::Single;
    } else if (loop == "group") {
        o.m_nLoop = LoopMode::Group;
    }
    o.m_dRate = PlayableRate(platform::ParseDecimalDouble(file.Text("media", "rate", "1.0")));
    o.m_nVolume = file.Int("audio", "volume", "-1000");
    o.m_nBalance = file.Int("audio", "balance", "0");
    // Tested the other way round from the switches above: any text except "false" mutes, so "no"
    // or "0" does too.
    o.m_bMute = file.Text("audio", "mute", "false") != "false";
    return TRUE;
}

void CTavrinApp::StartWithControlFile() {
    const std::string& name = m_cmdInfo.m_strFileName;
    // With no name, or one that can't be found, the sample clip is played with fixed settings and
    // m_options is not consulted.
    if (name.empty() || GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (!OpenDocumentFile("Olmo.mpg")) return;
        m_pDoc->SetWindowMode(TRUE);
        m_pDoc->m_nLoop = LoopMode::None;
        m_pDoc->ApplyTitleAndSize("Olmo.mpg");
        m_pDoc->OnPlay();
        m_bStarting = FALSE;
        return;
    }
    // A failed open returns with m_bStarting untouched; it is cleared only after OnPlay.
    if (!OpenDocumentFile(name.c_str())) return;
    CTavrinDoc* doc = m_pDoc;
    doc->m_bNativeSize = !m_options.m_bFixed;
    doc->m_bProgressBar = m_options.m_bStatusBar;
    switch (m_options.m_nWindowMode) {
    case WindowMode::Normal:
        // The cast gives null when the main window is not a CMainFrame, and the status bar is then
        // left alone.
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->ShowStatusBar(doc->m_bProgressBar);
        break;
    case WindowMode::Windowless:
    case WindowMode::Fullscreen: doc->SetWindowMode(FALSE); break;
    case WindowMode::Maximum: doc->SetWindowMode(TRUE); break;
    }
    // The Apply calls for balance, volume and rate take no arguments, so the values are stored in
    // the document first, and playback starts last.
    doc->m_nLoop = m_options.m_nLoop;
    doc->m_dRate = m_options.m_dRate;
    doc->m_bMute = m_options.m_bMute;
    doc->m_nVolume = m_options.m_nVolume;
    doc->m_nBalance = m_options.m_nBalance;
    doc->ApplyTitleAndSize(CTavrinDoc::FileNamePart(name.c_str()));
    doc->ApplyBalance();
    doc->ApplyVolume();
    doc->ApplyRate();
    doc->OnPlay();
    m_bStarting = FALSE;
}
