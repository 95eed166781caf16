/*
 * Answers questions about the program file, the system version and the screen, each from a
 * replaceable value first and from a built-in or real source otherwise. The replacements are
 * process-wide state without a lock, so they should be set before other threads ask. Clearing one
 * brings the usual answer back on the next call.
 */
#include "platform/sys/System.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>
#include <filesystem>
#include <optional>

namespace {
std::optional<OSVERSIONINFOA>& VersionOverride() {
    static std::optional<OSVERSIONINFOA> v;
    return v;
}
std::string& ModuleOverride() {
    static std::string path;
    return path;
}
int g_screenW = 0;
int g_screenH = 0;
}  // namespace

std::string GetModuleFileName() {
    if (!ModuleOverride().empty()) return ModuleOverride();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that cannot be read gives an empty string, not an exception.
    return ec ? std::string() : exe.string();
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    // The caller must fill in the size beforehand; a smaller one gets FALSE and nothing is
    // written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
    if (VersionOverride()) {
        *info = *VersionOverride();
        return TRUE;
    }
    // The member defaults supply the size and the empty service-pack text.
    OSVERSIONINFOA v;
    v.dwMajorVersion = 10;
    v.dwMinorVersion = 0;
    v.dwBuildNumber = 19045;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    *info = v;
    return TRUE;
}

int GetSystemMetrics(int index) {
    // Both sides must be positive: 800 x 0 still asks the real screen.
    if (g_screenW > 0 && g_screenH > 0) {
        switch (index) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN: return g_screenW;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN: return g_screenH;
        default: return 0;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the answer is 1024 x 768, and 0 for the virtual metrics.
    if (!screen) return index == SM_CXSCREEN ? 1024 : index == SM_CYSCREEN ? 768 : 0;
    const QRect r = screen->geometry();
    const QRect all = screen->virtualGeometry();
    switch (index) {
    case SM_CXSCREEN: return r.width();
    case SM_CYSCREEN: return r.height();
    case SM_XVIRTUALSCREEN: return all.x();
    case SM_YVIRTUALSCREEN: return all.y();
    case SM_CXVIRTUALSCREEN: return all.width();
    case SM_CYVIRTUALSCREEN: return all.height();
    default: return 0;
    }
}

namespace platform {
void SetVersionAnswer(const OSVERSIONINFOA* info) {
    if (info) {
        VersionOverride() = *info;
    } else {
        VersionOverride().reset();
    }
}
void SetModuleFileNameAnswer(const std::string& path) { ModuleOverride() = path; }
void SetScreenSizeAnswer(int width, int height) {
    g_screenW = width;
    g_screenH = height;
}
}  // namespace platform
