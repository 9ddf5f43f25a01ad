#pragma once

// Which vector loops the build has. Four lanes of SSE2 where the compiler targets it, or of
// WebAssembly's SIMD (simd128), unless the build turns vector instructions off
// (BALLS_DISABLE_SIMD) and keeps the one-lane loops alone. With GCC on x86-64 also eight lanes of
// AVX2, which a processor that has them runs (kernels.h chooses): their lanes are GCC's vector
// types and builtins in functions always inlined into the loops built for them, and clang 14
// refuses a wide vector in a function built for less, even one always inlined.
#if defined(__SSE2__) && !defined(BALLS_DISABLE_SIMD)
#define BALLS_SSE2 1
#endif
#if defined(__wasm_simd128__) && !defined(BALLS_DISABLE_SIMD)
#define BALLS_SIMD128 1
#endif
#if defined(BALLS_SSE2) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BALLS_WIDE 1
#endif
