#pragma once
// The vector paths (AVX2, AVX-512) are x86 code, chosen at run time where the processor has
// them. TALON_X86 tells whether this build's target is x86 at all: every x86-only path (the
// intrinsics headers, the gnu::target functions, the processor checks, the calls that choose
// them) sits inside `#if TALON_X86`, so that a build for another target (the web page's wasm)
// compiles the portable paths alone, which give the same results.
#if defined(__x86_64__) || defined(__i386__)
#define TALON_X86 1
#else
#define TALON_X86 0
#endif

// Whether the processor runs AVX2 code: never, where the target is not x86.
#if TALON_X86
inline const bool Has_avx2 = __builtin_cpu_supports("avx2");
#else
inline constexpr bool Has_avx2 = false;
#endif
