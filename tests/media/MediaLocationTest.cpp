// Where a name points: address or file, refused at once when it cannot be a
// medium, and a file's address made of its own bytes.
#include "MediaTestSupport.h"

#include "platform/media/MediaLocation.h"

#include <gst/gst.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>

using namespace media_test;
using platform::media::FileUriFromPath;
using platform::media::LocateMedium;
using platform::media::MediaLocation;

namespace {

namespace fs = std::filesystem;

class MediaLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("pomrel-location-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        m_oldCwd = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override {
        fs::current_path(m_oldCwd);
        fs::remove_all(m_folder);
    }
    std::string Touch(const std::string& name) {
        std::ofstream(m_folder / name) << "x";
        return (m_folder / name).string();
    }
    std::string Folder() const { return m_folder.string(); }

private:
    fs::path m_folder;
    fs::path m_oldCwd;
};

TEST_F(MediaLocationTest, NamesThatAreFilesOrAddresses) {
    Touch("clip:1.mpg");
    Touch("-take.mpg");
    Touch("a b#?%.mpg");
    struct Case {
        std::string name;
        std::string uri;
        bool network;
    };
    const std::string base = "file://" + Folder();
    const Case cases[] = {
        // A colon alone does not make an address, nor a leading dash a switch.
        {"clip:1.mpg", base + "/clip%3A1.mpg", false},
        {"-take.mpg", base + "/-take.mpg", false},
        {Folder() + "/-take.mpg", base + "/-take.mpg", false},
        // Characters that mean something in an address are escaped.
        {"a b#?%.mpg", base + "/a%20b%23%3F%25.mpg", false},
        // A file address is a file, and checked like one.
        {base + "/clip%3A1.mpg", base + "/clip%3A1.mpg", false},
        // Schemes GStreamer reads from are addresses, used as given.
        {"http://127.0.0.1:9/x.mpg?a=b", "http://127.0.0.1:9/x.mpg?a=b", true},
        {"HTTP://example.invalid/x", "HTTP://example.invalid/x", true},
    };
    for (const Case& c : cases) {
        const MediaLocation where = LocateMedium(c.name);
        EXPECT_EQ(where.refusal, S_OK) << c.name << ": " << where.why;
        EXPECT_EQ(where.uri, c.uri) << c.name;
        EXPECT_EQ(where.network, c.network) << c.name;
    }
}

TEST_F(MediaLocationTest, FileNamesAreBytesNotText) {
    // Latin-1 bytes that are not UTF-8, and UTF-8 that looks like Latin-1.
    const std::string latin1 = "\xE9t\xE9.mpg";
    const std::string utf8 = "\xC3\x83\xC2\xA9.mpg";  // "Ã©.mpg"
    Touch(latin1);
    Touch(utf8);
    EXPECT_EQ(LocateMedium(latin1).uri, "file://" + Folder() + "/%E9t%E9.mpg");
    EXPECT_EQ(LocateMedium(utf8).uri, "file://" + Folder() + "/%C3%83%C2%A9.mpg");
    // The address leads back to the same bytes.
    gchar* back = gst_uri_get_location(LocateMedium(latin1).uri.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back), Folder() + "/" + latin1);
    g_free(back);
}

TEST_F(MediaLocationTest, WhatCannotBeAMediumIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((Folder() + "/pipe.mpg").c_str(), 0600), 0);
    fs::create_directory(Folder() + "/folder.mpg");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Folder() + "/socket.mpg";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(Folder() + "/pipe.mpg", Folder() + "/link-to-pipe.mpg");

    struct Case {
        std::string name;
        HRESULT refusal;
    };
    const Case cases[] = {
        {"pipe.mpg", VFW_E_UNSUPPORTED_STREAM},
        {"link-to-pipe.mpg", VFW_E_UNSUPPORTED_STREAM},
        {"folder.mpg", VFW_E_UNSUPPORTED_STREAM},
        {"socket.mpg", VFW_E_UNSUPPORTED_STREAM},
        {"/dev/zero", VFW_E_UNSUPPORTED_STREAM},
        {"file:///dev/zero", VFW_E_UNSUPPORTED_STREAM},
        {"missing.mpg", VFW_E_NOT_FOUND},
        // An unknown scheme is a file name, and no such file exists.
        {"nosuchscheme://x/y.mpg", VFW_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const MediaLocation where = LocateMedium(c.name);
        EXPECT_EQ(where.refusal, c.refusal) << c.name;
        EXPECT_FALSE(where.why.empty()) << c.name;
    }
    close(sock);
}

TEST_F(MediaLocationTest, APipeWithoutWriterFailsTheOpenAtOnce) {
    ASSERT_EQ(mkfifo((Folder() + "/pipe.mpg").c_str(), 0600), 0);
    auto graph = NewRealGraph();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(FAILED(graph->RenderFile(Wide(Folder() + "/pipe.mpg").c_str(), nullptr)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST_F(MediaLocationTest, AFileNamedWithNonUtf8BytesPlays) {
    const std::string name = Folder() + "/\xE9t\xE9 clip:1.wav";
    fs::copy_file(MediaPath("clip.wav"), name);
    auto graph = NewRealGraph();
    EXPECT_EQ(graph->RenderFile(Wide(name).c_str(), nullptr), S_OK);
}

}  // namespace
