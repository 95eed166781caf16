// A temporary folder for playlist files, the bytes of the file format built
// by hand (independently of the writer under test), and a message-box
// answerer that records what the user would have been told.
#pragma once

#include "platform/afx/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace playlist_test {

namespace fs = std::filesystem;

inline std::string Long(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 24) & 0xFF)};
}

// A counted string in its shortest form.
inline std::string Str(const std::string& text) {
    const std::size_t n = text.size();
    if (n < 0xFF) return std::string(1, static_cast<char>(n)) + text;
    if (n < 0xFFFE) return std::string("\xFF") + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8) + text;
    return std::string("\xFF\xFF\xFF") + Long(static_cast<std::int32_t>(n)) + text;
}

inline std::string Entry(const std::string& name, const std::string& location, std::int32_t position) {
    return Str(name) + Str(location) + Long(position);
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

class PlaylistFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process's number in the name: a second suite run beside this
        // one (another build tree) has the same tests at the same time.
        m_dir = fs::temp_directory_path() / ("playlist-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                                             "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "_playlist.plt").string();
        m_seams.emplace(platform::Seams{.messageBox = [this](const platform::MessageBoxRequest& request) {
            m_messages.push_back(request.text);
            m_modeless.push_back(request.modeless);
            return IDOK;
        }});
    }
    void TearDown() override {
        m_seams.reset();
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Names in the folder other than the playlist file and its backup: a
    // temporary file left behind would show here.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name != "_playlist.plt" && name != "_playlist.plt.bak") stray.push_back(name);
        }
        return stray;
    }

    fs::path m_dir;
    std::string m_path;
    std::vector<std::string> m_messages;
    std::vector<bool> m_modeless;  // per message: a notice nobody waits for
    std::optional<platform::ScopedSeams> m_seams;
};

}  // namespace playlist_test
