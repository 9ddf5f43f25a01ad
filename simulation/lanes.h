#pragma once

#include <span>

// The widths the tick's vector loops come in: one lane (plain code), four (SSE2), eight
// (AVX2), sixteen (AVX-512). Every width the build has is built; a tick runs one of them.
enum class Lanes { kBest, kScalar, k4, k8, k16 };

const char* Name(Lanes lanes);

// The widths this build has and this processor runs, narrowest first.
std::span<const Lanes> RunnableLanes();

// The width a tick runs for `asked`: that one where it is runnable, else the best, the widest
// but sixteen lanes (which run, chosen, but do not pay).
Lanes Resolve(Lanes asked);
