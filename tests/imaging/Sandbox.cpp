/*
 * Creates a fresh temporary folder, then installs a message-box hook that records each request and
 * answers OK; the destructor undoes both in reverse order.
 */
#include "Sandbox.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace imaging_test {

Sandbox::Sandbox() {
    std::random_device random;
    for (int attempt = 0; attempt < 16 && dir_.empty(); ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("pomrel-imaging-" + std::to_string(random()));
        // create_directory returns false when the name is already taken, so the loop draws
        // another, up to 16 times.
        if (std::filesystem::create_directory(candidate)) dir_ = candidate;
    }
    if (dir_.empty()) throw std::runtime_error("no test folder");
    seams_.emplace(platform::Seams{.messageBox = [this](const platform::MessageBoxRequest& request) {
        messages_.push_back(request);
        return IDOK;
    }});
}

Sandbox::~Sandbox() {
    // The hook holds this and appends to messages_, so it goes first.
    seams_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> Sandbox::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace imaging_test
