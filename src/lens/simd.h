#pragma once

// Marks a function to be compiled twice, with and without AVX2, the choice
// made once at load time by what the processor has. Only for loops the
// compiler vectorises on its own.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define LENS_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LENS_VECTOR_CLONES
#endif
