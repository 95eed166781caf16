// Creation of the DirectDraw factory object. Platform-internal.
#pragma once

#include "platform/dx/DDraw.h"

namespace dx {
HRESULT CreateDirectDrawFactory(REFIID iid, void** object);
}
