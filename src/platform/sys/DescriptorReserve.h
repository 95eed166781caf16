// A few descriptors held back while media play. When a medium (its plug-ins,
// sound output, streaming threads) has taken every descriptor the process
// may have, the message that says so still needs some: a new window's
// backing store and the fonts it draws with. The reserve is let go before
// such a message is shown, and taken again afterwards as far as it can be.
#pragma once

namespace platform {

// Takes the reserve (again), up to what the process can still open.
void HoldDescriptorReserve();

// Gives the reserve back to the process.
void ReleaseDescriptorReserve();

}  // namespace platform
