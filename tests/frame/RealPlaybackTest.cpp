// The Video CD and address commands with real decoding: generated tracks,
// and a small HTTP server of our own on the loopback address.
#include "app/UrlDialog.h"
#include "frame/MainFrame.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/System.h"
#include "res/Resource.h"
#include "support/AppFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::MediaDir;

// Serves one file to every GET until stopped; each wait is bounded.
class TinyHttpServer {
public:
    // The port in addr stays 0, so the system picks a free one and getsockname tells which. The
    // socket already listens when the thread starts, so a client that connects right after
    // construction waits in the queue and is not refused.
    explicit TinyHttpServer(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        m_body.assign(std::istreambuf_iterator<char>(in), {});
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_socket, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: Serve uses the socket until it returns, so the thread is told to stop and
    // joined before the socket is closed. An idle server notices m_stop within about 100
    // milliseconds, the time limit of its poll.
    ~TinyHttpServer() {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            // A timeout or an error leads back to the loop's test of m_stop; without the time
            // limit, accept could block for good and the destructor would wait with it.
            if (poll(&p, 1, 100) <= 0) continue;
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            char request[4096];
            pollfd c{client, POLLIN, 0};
            // The request is read but not examined, so every path gets the same file. A client
            // that sends nothing is answered after two seconds.
            if (poll(&c, 1, 2000) > 0) (void)recv(client, request, sizeof request, 0);
            const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: video/mpeg\r\nContent-Length: " +
                                     std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n";
            (void)send(client, head.data(), head.size(), MSG_NOSIGNAL);
            size_t sent = 0;
            // send may take only part of the data, so the loop goes on from the first byte not yet
            // taken. MSG_NOSIGNAL turns a client that hangs up into an error result, which ends
            // the loop, where SIGPIPE would end the whole test program.
            while (sent < m_body.size() && !m_stop) {
                const ssize_t n = send(client, m_body.data() + sent, m_body.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }
    std::string m_body;
    int m_socket = -1;
    int m_port = 0;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A port where nothing listens (bound once, then let go).
int DeadPort() {
    // Port 0 again lets the system choose. The number has to be read before the socket is closed,
    // and as listen is never called, a connection to it is refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

class RealPlaybackTest : public testing_support::PlayerTest {
protected:
    // The answer to the dialog points into this fixture and goes first. The drive variable is
    // removed here and not in the test, so it also goes when an ASSERT ends the test early.
    void TearDown() override {
        m_urlAnswer.reset();
        unsetenv("POMREL_DRIVES");
        PlayerTest::TearDown();
    }
    // Returns nothing because the ASSERT macros need a void function. A failure leaves this
    // helper, not the test that called it.
    void StartOnShortClip() {
        const fs::path clip = MediaDir() / "short.mpg";
        ASSERT_TRUE(fs::exists(clip)) << clip;
        ASSERT_TRUE(Start({clip.string()}));
        ASSERT_NE(Doc(), nullptr);
    }
    // Types the address into the dialog and presses OK; records what it saw.
    void AnswerUrl(const std::string& url) {
        // Runs when the dialog opens. The two texts are read before the address is typed, so
        // m_initialUrl shows what the user would find; both empty gives "|".
        m_urlAnswer.emplace(platform::Seams{.modalDialog = [this, url](platform::ModalDialogView& d) {
            m_caption = d.Caption();
            m_initialUrl = d.GetItemText(CUrlDialog::IDC_URL) + "|" + d.GetItemText(CUrlDialog::IDC_NAME);
            m_dialogSize = d.ClientSize();
            d.SetItemText(CUrlDialog::IDC_URL, url);
            return IDOK;
        }});
    }
    std::string m_caption;
    std::string m_initialUrl;
    SIZE m_dialogSize{};
    std::optional<platform::ScopedSeams> m_urlAnswer;
};

TEST_F(RealPlaybackTest, PlayVcdPlaysTheFirstTrackThenTheSecond) {
    const fs::path disc = MediaDir() / "vcd";
    ASSERT_TRUE(fs::exists(disc / "MPEGAV" / "AVSEQ02.DAT"));
    // Makes the folder of generated tracks appear as drive E, before the player starts and before
    // the command looks for a disc.
    setenv("POMREL_DRIVES", ("E=" + disc.string()).c_str(), 1);
    StartOnShortClip();
    Command(ID_PLAY_VCD);
    ASSERT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(Doc()->m_szPath, (disc / "MPEGAV" / "AVSEQ01.DAT").string());
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    // No command is sent here: the first track has to play to its end and the second follow by
    // itself, within the limit of 30000. Path and state are tested together, so a second track
    // that is open but not yet running does not count. Doc() is tested first because it may be
    // null.
    const auto result = RunLoop(30000, [this, disc] {
        return Doc() && Doc()->m_szPath == (disc / "MPEGAV" / "AVSEQ02.DAT").string() &&
               Doc()->m_nState == PlaybackState::Running;
    });
    EXPECT_TRUE(result.conditionMet);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(RealPlaybackTest, OpenInternetVideoRendersAServedStreamWithoutStartingIt) {
    // Built first, because the address typed below needs its port.
    TinyHttpServer server(MediaDir() / "short.mpg");
    StartOnShortClip();
    // Arbitrary values other than 0, so that a reset of the play cursor would be noticed.
    m_app->m_nPlayIndex = 2;
    m_app->m_nPlayCount = 4;
    AnswerUrl("http://127.0.0.1:" + std::to_string(server.Port()) + "/short.mpg");
    Command(ID_OPEN_URL);
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_EQ(m_caption, "Open Internet Video ");
    EXPECT_EQ(m_initialUrl, "|");
    EXPECT_GT(m_dialogSize.cx, 219);  // dialog units became pixels
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
    // rfind with start 0 can match only at the very beginning, so a result of 0 means that the
    // path starts with this text.
    EXPECT_EQ(Doc()->m_szPath.rfind("http://127.0.0.1:", 0), 0u);
    // The play cursor is left as it was.
    EXPECT_EQ(m_app->m_nPlayIndex, 2);
    EXPECT_EQ(m_app->m_nPlayCount, 4);
}

TEST_F(RealPlaybackTest, AnAddressWhereNothingListensGivesTheRenderMessage) {
    StartOnShortClip();
    AnswerUrl("http://127.0.0.1:" + std::to_string(DeadPort()) + "/nothing.mpg");
    Command(ID_OPEN_URL);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back().rfind("Harnock Pomrel Player can't play this file.", 0), 0u);
    // The clip that was open before is gone as well: a failed address leaves no medium, not the
    // old one.
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
    // The program goes on taking input.
    bool ran = false;
    // The assignment yields true, so the loop ends at the first check, and a program stuck in the
    // failed open would not get that far.
    const auto result = RunLoop(5000, [&] { return ran = true; });
    EXPECT_TRUE(result.conditionMet);
}

TEST_F(RealPlaybackTest, CancellingTheAddressChangesNothing) {
    StartOnShortClip();
    const std::string before = Doc()->m_szPath;
    // An address is typed and then the dialog is cancelled, so the test shows that the result code
    // decides and not the text.
    const platform::ScopedSeams seams({.modalDialog = [](platform::ModalDialogView& d) {
        d.SetItemText(CUrlDialog::IDC_URL, "http://127.0.0.1:1/x");
        return IDCANCEL;
    }});
    Command(ID_OPEN_URL);
    EXPECT_EQ(Doc()->m_szPath, before);
    EXPECT_TRUE(m_messages.empty());
}

}  // namespace
