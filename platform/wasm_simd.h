#pragma once
// The web page's vector paths use WebAssembly's 128-bit SIMD, which its build turns on
// (-msimd128). TALON_WASM_SIMD tells whether this build has it: each such path sits inside
// `#if TALON_WASM_SIMD`, beside the portable path whose results it gives, and no other build
// compiles it.
#if defined(__wasm_simd128__)
#define TALON_WASM_SIMD 1
#else
#define TALON_WASM_SIMD 0
#endif
