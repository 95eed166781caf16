// "Open File": the chosen files become the title "Default Files", played as
// a group from its first entry. Files dropped on the window or handed over
// by the desktop, several at once, take the same road.
#include "playback/TavrinDoc.h"

#include "app/TavrinApp.h"
#include "effects/TavrinView.h"
#include "platform/afx/FileDialog.h"
#include "platform/sys/Files.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr const char* kDefaultFiles = "Default Files";
constexpr std::size_t kMaxSelection = 1024;
}  // namespace

void CTavrinDoc::OnOpenFiles() {
    CTavrinApp* app = TavrinApp();
    m_pDiction = &app->m_diction;
    if (!app->ShowMediaOpenDialog()) return;

    const std::vector<std::string>& listed = app->m_pFileDialog->GetSelection();
    std::vector<std::string> files(listed.begin(), listed.begin() + static_cast<long>(std::min(listed.size(), kMaxSelection)));
    CTavrinApp::RestoreSelectionOrder(files);

    PlayDefaultFiles(files);
}

void CTavrinDoc::PlayDefaultFiles(const std::vector<std::string>& files) {
    CTavrinApp* app = TavrinApp();
    m_pDiction = &app->m_diction;
    m_pDiction->RemoveTitle(kDefaultFiles);
    m_pDiction->AddTitle(kDefaultFiles, CPlayGroup());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SplitPath parts = SplitPathName(files[i]);
        const std::string name = parts.name + parts.extension;
        // Names are keys within a title: a file whose name an earlier one
        // (from another folder) took gets a number, so that every file plays.
        std::string unique = name;
        CPlayItem taken;
        for (int n = 2; m_pDiction->GetItem(kDefaultFiles, unique, taken); ++n) {
            unique = name + " (" + std::to_string(n) + ")";
        }
        CPlayItem item(files[i], static_cast<LONG>(i));
        m_pDiction->AddItem(kDefaultFiles, unique, item);
    }
    app->m_strPlayTitle = kDefaultFiles;
    app->m_nPlayIndex = 0;
    if (app->m_pView) app->m_pView->Invalidate(TRUE);

    OpenNextPlayItem();
    OnPlay();
}
