// Included first by the files that hold per-pixel loops. The build's default
// optimisation level leaves GCC's loop vectoriser on its cheapest model, which
// skips the blend loops; these files ask for the full one. Clang vectorises
// them at the default level already.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif
