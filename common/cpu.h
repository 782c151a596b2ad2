// What the processor offers beyond the build's baseline (x86-64: SSE2). The wide loops
// that use more are compiled for it function by function and chosen at run time.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define QV_HAVE_AVX2 1
#define QV_TARGET_AVX2 __attribute__((target("avx2")))
inline bool Cpu_Has_Avx2() {
    __builtin_cpu_init(); // may run before the constructors that would do it
    return __builtin_cpu_supports("avx2");
}
#else
#define QV_HAVE_AVX2 0
inline bool Cpu_Has_Avx2() {
    return false;
}
#endif
