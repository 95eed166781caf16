/*
 * Gives tests a player that needs no display and works in a temporary folder of its own. The Qt
 * application is made once and shared, while folder, seams and player are new for each test. A
 * test calls Start, drives the player through RunLoop or Command, and may leave the closing to
 * TearDown. m_finished records that the closing work is done, so Finish does not repeat it after
 * RunLoop.
 */
#include "support/AppFixture.h"

#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/System.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace testing_support {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform while the application is constructed, so this comes first.
        // QApplication keeps references to argc and argv, hence the statics.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "pomrel-tests";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
};

[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::filesystem::path MediaDir() {
    if (const char* dir = std::getenv("POMREL_TEST_MEDIA"); dir && *dir) return dir;
    // Run by hand: the build keeps the media beside the programs' folder.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-media";
}

std::filesystem::path SampleFile() {
    // The build puts the sample beside the programs.
    return MediaDir().parent_path() / "bin" / "Olmo.mpg";
}

void ProcessEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void PlayerTest::SetUp() {
    m_oldCwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/pomrel-test-XXXXXX";
    m_dir = mkdtemp(tmpl);
    std::filesystem::current_path(m_dir);
    // The program's own folder and profile live in the private folder.
    m_program.emplace(platform::Seams{.moduleFileName = (m_dir / "pomrel").string()});
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_dir / "config").string()));
    m_seams.emplace(platform::Seams{.messageBox = [this](const platform::MessageBoxRequest& r) {
        m_messages.push_back(r.text);
        return IDOK;
    }});
}

void PlayerTest::TearDown() {
    // The player closes while its folder and both seams still exist. The seams then go in reverse
    // order of installation, and the working folder is left before it is deleted.
    Finish();
    m_seams.reset();
    m_program.reset();
    std::filesystem::current_path(m_oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

CTavrinApp& PlayerTest::MakeApp(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"pomrel"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::SetCommandLine(argv);
    m_app = std::make_unique<CTavrinApp>();
    m_finished = false;
    return *m_app;
}

BOOL PlayerTest::Start(const std::vector<std::string>& args) {
    // After MakeApp the arguments given here are ignored.
    if (!m_app) MakeApp(args);
    return m_app->InitInstance();
}

PlayerTest::RunResult PlayerTest::RunLoop(int timeoutMs, std::function<bool()> done) {
    RunResult result;
    QTimer poll;
    QTimer watchdog;
    auto close = [this] {
        // Posted rather than sent, so the window closes from the run loop and not inside the timer
        // callback.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
    };
    if (done) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!result.conditionMet && done()) {
                result.conditionMet = true;
                close();
            }
        });
        poll.start(20);
    }
    // Keeps running after the condition is met, so a window that is slow to close can leave both
    // conditionMet and timedOut set.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        result.timedOut = true;
        close();
        // A loop that does not take the close message must still end.
        QTimer::singleShot(2000, [] { PostQuitMessage(1); });
    });
    watchdog.start(timeoutMs);
    m_app->Run();
    m_finished = true;
    result.ended = !result.conditionMet && !result.timedOut;
    return result;
}

CTavrinDoc* PlayerTest::Doc() const { return m_app ? m_app->m_pDoc : nullptr; }

CMainFrame* PlayerTest::Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

void PlayerTest::Command(UINT id) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, id, 0);
}

void PlayerTest::Finish() {
    if (!m_app) return;
    if (!m_finished) {
        m_app->CloseAllDocuments(FALSE);
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
        m_finished = true;
    }
    // Lets events queued by the closing arrive while the application object still exists.
    ProcessEvents(10);
    m_app.reset();
}

}  // namespace testing_support
