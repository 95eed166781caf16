// Accelerator tables: keys that become commands of the frame.
#pragma once

#include "platform/Types.h"
#include "platform/afx/Messages.h"

#include <cstddef>

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct AccelTable {
    const ACCEL* entries = nullptr;
    std::size_t count = 0;
};

namespace platform {
// Registers the table under a resource id (static data, kept by pointer).
void RegisterAcceleratorTable(UINT id, const ACCEL* entries, std::size_t count);
// The table of id; empty when none was registered.
AccelTable FindAcceleratorTable(UINT id);
// The command a key message maps to in table, or 0.
UINT MatchAccelerator(const AccelTable& table, const MSG& msg);
// The virtual key for a Qt key code (platform-internal users only).
}  // namespace platform

UINT VirtualKeyFromQt(int qtKey);
