// The real player with a command channel for the end-to-end tests: what no
// control of the program offers yet (the transform page comes later) is
// asked of the view through its own calls. Commands are lines on the FIFO
// named by POMREL_DRIVER; each one ends with the event "driver done
// <command>" (and the log line "driver: done <command>"); what a command
// reports comes as an event "driver ..." before that.
//
//   select <name>              choose a transform by its display name
//   count <n> | progress <p>   input count, progress (the view repaints)
//   drop <0|1>                 empty an input slot
//   fake setupabove <width>    the test transform refuses wider outputs
//   fakemesh <x1> <y1> <z1> <x2> <y2> <z2>   the box of the test mesh transform's
//                              output ("Test Fake Mesh"; its bounds are -1..1)
//   expect <p> <file> [name]   the transform's own output at p, as a PNG
//   animate <start> <seconds> <bounce>   the page's animation; tells "driver
//                              animated: slider <n>, duration box "<text>", status "<text>""
//   modal <text>               a modal message box, up until answered
//   state                      tells "driver state <n>" (2 paused, 3 running)
//   where                      tells "driver view <x> <y> <width> <height>" (on the screen)
//   command <id>               a command, as a key or button would send it
//   exhaust <n>                once the pipelines of closed media are gone,
//                              holds every descriptor the process may still
//                              open but n; tells "driver holding <count>, <n> free"
#include "effects/FakeTransform.h"
#include "app/TavrinApp.h"
#include "effects/Animation.h"
#include "effects/TavrinView.h"
#include "effects/TransformPageLink.h"
#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/media/MediaHooks.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "playback/TavrinDoc.h"

#include <QCoreApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>
#include <string>

CTavrinApp theApp;

namespace {

// The page's controls as the animation sees them; the slider's last place
// and the duration box are written to the log.
class LoggedPage : public CTransformPageLink {
public:
    std::string GetDurationText() const override { return duration; }
    void SetDurationText(const char* text) override { duration = text; }
    void SetSliderPos(int position) override { slider = position; }
    BOOL IsBounceChecked() const override { return bounce; }
    void CheckInputCount(unsigned) override {}

    std::string duration;
    BOOL bounce = FALSE;
    int slider = -1;
};

CTavrinView* View() { return TavrinApp()->m_pView; }
CTavrinDoc* Doc() { return TavrinApp()->m_pDoc; }

CLSID TransformNamed(const std::string& name) {
    CComPtr<ICatInformation> cats;
    CComPtr<IEnumGUID> classes;
    CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                     reinterpret_cast<void**>(&cats));
    for (const CATID& category : {CATID_DXImageTransform, CATID_DX3DTransform}) {
        classes.Release();
        if (!cats || FAILED(cats->EnumClassesOfCategories(1, &category, 0, nullptr, &classes))) continue;
        GUID id;
        while (classes->Next(1, &id, nullptr) == S_OK) {
            std::string shown;
            if (SUCCEEDED(cats->GetClassDisplayName(id, &shown)) && shown == name) return id;
        }
    }
    return GUID_NULL;
}

std::string g_selected;  // display name of the transform chosen last

// The current transform's own picture at progress p, on the view's inputs
// and at the view's size: what the screen must show.
void SaveExpected(float p, const std::string& file) {
    CTavrinView* v = View();
    CComPtr<IDXTransform> own;
    CComPtr<IDXSurface> out;
    v->m_cpTransFact->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, TransformNamed(g_selected),
                                      IID_IDXTransform, reinterpret_cast<void**>(&own));
    const DXBNDS bounds = DXDiscreteBounds(v->m_nOutWidth, v->m_nOutHeight);
    v->m_cpSurfFact->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                   reinterpret_cast<void**>(&out));
    if (!own || !out) return;
    IUnknown* inputs[2] = {v->m_cpInputSurface[0].p(), v->m_cpInputSurface[1].p()};
    IUnknown* outputs[1] = {out.p()};
    if (FAILED(own->Setup(inputs, v->m_nShownInputCount, outputs, 1, 0))) return;
    CComPtr<IDXTScaleOutput> scale;
    if (SUCCEEDED(own.QueryInterface(IID_IDXTScaleOutput, &scale)))
        scale->SetOutputSize(SIZE{v->m_nOutWidth, v->m_nOutHeight}, FALSE);
    CComPtr<IDXEffect> effect;
    if (SUCCEEDED(own.QueryInterface(IID_IDXEffect, &effect))) effect->put_Progress(p);
    own->Execute(nullptr, nullptr, nullptr);
    CComPtr<IDXARGBReadPtr> read;
    out->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&read),
                     nullptr);
    DXNATIVETYPEINFO info;
    read->GetNativeType(&info);
    QImage(info.pFirstByte, info.size.cx, info.size.cy, info.lPitch, QImage::Format_RGB32)
        .save(QString::fromStdString(file), "PNG");
}

void Animate(std::istringstream& args) {
    float start = 0;
    LoggedPage page;
    int bounce = 0;
    args >> start >> page.duration >> bounce;
    page.bounce = bounce;
    ::Animate(page, *View(), start);
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    const std::string status = frame ? frame->m_wndStatus.GetPaneText(0) : std::string();
    LOG_INFO("driver", "slider end %d, duration box \"%s\", status \"%s\"", page.slider, page.duration.c_str(),
             status.c_str());
    platform::PostEventF("driver", "animated: slider %d, duration box \"%s\", status \"%s\"", page.slider,
                         page.duration.c_str(), status.c_str());
}

std::vector<int> g_heldDescriptors;

// What runs out of descriptors in a user's player after every medium it
// opened has taken its share, made the same on any machine: the pipelines of
// media closed before are waited for first (they give theirs back only when
// they are finalised), then the process keeps all it may open but n.
void Exhaust(int left) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::media::PipelinesAlive() > 0 && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        g_heldDescriptors.push_back(fd);
    }
    for (int i = 0; i < left && !g_heldDescriptors.empty(); ++i) {
        ::close(g_heldDescriptors.back());
        g_heldDescriptors.pop_back();
    }
    platform::PostEventF("driver", "holding %zu, %d free (%d pipelines alive)", g_heldDescriptors.size(), left,
                         platform::media::PipelinesAlive());
}

void Run(const std::string& line) {
    std::istringstream args(line);
    std::string verb;
    args >> verb;
    CTavrinView* v = View();
    if (verb == "select") {
        std::getline(args >> std::ws, g_selected);
        const CLSID id = TransformNamed(g_selected);
        const HRESULT hr = v->SelectTransform(&id);
        LOG_INFO("driver", "select \"%s\": 0x%08x", g_selected.c_str(), static_cast<unsigned>(hr));
    } else if (verb == "count") {
        unsigned n = 0;
        args >> n;
        v->SetInputCount(n);
    } else if (verb == "progress") {
        float p = 0;
        args >> p;
        RECT dirty;
        const bool has = v->GetDirtyRect(&dirty);
        v->SetProgress(p, has ? &dirty : nullptr);
    } else if (verb == "drop") {
        int index = 0;
        args >> index;
        v->m_cpInputImage[index & 1].Release();
        v->m_cpInputSurface[index & 1].Release();
        v->RefreshOutput();
    } else if (verb == "fake") {
        std::string what;
        LONG width = 0;
        args >> what >> width;
        effects_test::FakeBehaviour b;
        b.required = 0;
        b.failSetupAbove = width;
        effects_test::SetFakeBehaviour(b);
    } else if (verb == "fakemesh") {
        effects_test::FakeMeshBehaviour b;
        args >> b.box.min.x >> b.box.min.y >> b.box.min.z >> b.box.max.x >> b.box.max.y >> b.box.max.z;
        effects_test::SetFakeMeshBehaviour(b);
    } else if (verb == "expect") {
        float p = 0;
        std::string file;
        args >> p >> file;
        // A transform chosen on the page is named here; one chosen by
        // "select" is the default.
        std::string name;
        std::getline(args >> std::ws, name);
        if (!name.empty()) g_selected = name;
        SaveExpected(p, file);
    } else if (verb == "animate") {
        Animate(args);
    } else if (verb == "modal") {
        std::string text;
        std::getline(args >> std::ws, text);
        AfxMessageBox(text.c_str());
    } else if (verb == "state") {
        LOG_INFO("driver", "playback state %d", static_cast<int>(Doc()->m_nState));
        platform::PostEventF("driver", "state %d", static_cast<int>(Doc()->m_nState));
    } else if (verb == "where") {
        CRect client;
        v->GetClientRect(&client);
        v->ClientToScreen(&client);
        LOG_INFO("driver", "view at %d %d %d %d", client.left, client.top, client.Width(), client.Height());
        platform::PostEventF("driver", "view %d %d %d %d", client.left, client.top, client.Width(), client.Height());
    } else if (verb == "exhaust") {
        int left = 0;
        args >> left;
        Exhaust(left);
    } else if (verb == "command") {
        UINT id = 0;
        args >> id;
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, id, 0);
    } else {
        LOG_WARNING("driver", "unknown command \"%s\"", line.c_str());
    }
    LOG_INFO("driver", "done %s", line.c_str());
    platform::PostEvent("driver", "done " + line);
}

// Reads whole lines from the FIFO as they come; runs inside whatever loop
// handles events (the run loop, a dialog's loop).
class Channel {
public:
    explicit Channel(const char* path) : m_fd(::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC)) {
        if (m_fd < 0) {
            LOG_ERROR("driver", "cannot open %s", path);
            return;
        }
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, qApp);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { Read(); });
    }

private:
    void Read() {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) m_pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = m_pending.find('\n')) != std::string::npos) {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            // A command may run a loop of its own (a dialog): take it out of the notifier's call.
            QTimer::singleShot(0, qApp, [line] { Run(line); });
        }
    }

    int m_fd;
    QSocketNotifier* m_notifier = nullptr;
    std::string m_pending;
};

void StartDriver() {
    const char* path = std::getenv("POMREL_DRIVER");
    if (!path || !*path) return;
    effects_test::FakeTransformClass();  // the test transforms are listed with the others
    effects_test::FakeMeshTransformClass();
    static Channel* channel = nullptr;
    if (!channel) channel = new Channel(path);
}
Q_COREAPP_STARTUP_FUNCTION(StartDriver)

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
