// A test's own folder for PNG files, and the message boxes the writer shows
// while the sandbox lives (answered with OK, recorded in order).
#pragma once

#include "platform/afx/MessageBox.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace imaging_test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Entries() const;
    const std::vector<platform::MessageBoxRequest>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

private:
    std::filesystem::path dir_;
    std::vector<platform::MessageBoxRequest> messages_;
    std::optional<platform::ScopedSeams> seams_;
};

}  // namespace imaging_test
