/*
 * Each answer comes from the seams record if a test has set one, otherwise from the running system
 * or, for the version, from fixed values.
 */
#include "platform/sys/System.h"

#include "platform/sys/Seams.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>
#include <filesystem>

std::string GetModuleFileName() {
    if (const std::string& answer = platform::CurrentSeams().moduleFileName; !answer.empty()) return answer;
    std::error_code ec;
    // Taking the error code keeps a failed read from throwing; the caller gets an empty name
    // instead.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    // The caller's size field must cover the whole structure, or nothing is written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
    if (const auto& answer = platform::CurrentSeams().version) {
        *info = *answer;
        return TRUE;
    }
    OSVERSIONINFOA v;
    v.dwMajorVersion = 10;
    v.dwMinorVersion = 0;
    v.dwBuildNumber = 19045;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    *info = v;
    return TRUE;
}

int GetSystemMetrics(int index) {
    if (const auto& answer = platform::CurrentSeams().screenSize) {
        switch (index) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN: return answer->cx;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN: return answer->cy;
        // The virtual screen's origin lands here, which puts the single screen at 0, 0.
        default: return 0;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return index == SM_CXSCREEN ? 1024 : index == SM_CYSCREEN ? 768 : 0;
    const QRect r = screen->geometry();
    // The origin can be negative: a 1920-wide screen left of the primary gives x = -1920, so the
    // right edge is x plus width, not width alone.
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
