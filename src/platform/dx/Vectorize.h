// Included first by the files that hold per-pixel loops. The build's default
// optimisation level leaves GCC's loop vectoriser on its cheapest model, which
// skips the blend loops; these files ask for the full one. Clang vectorises
// them at the default level already. Without errno for math calls, sqrt
// becomes one instruction and loops around it vectorise too.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3", "no-math-errno", "no-trapping-math")
#endif
