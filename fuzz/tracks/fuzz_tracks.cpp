// Tracks of any keys (frames equal, decreasing, huge or not numbers) and any flags: set
// up and evaluated at frames of the input, as positions and as rotations.
#include "models/track.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const size_t frames = data[1] % 16;
    data += 2;
    size -= 2;
    std::vector<float> at(frames);
    if (size < frames * sizeof(float)) return 0;
    if (frames) memcpy(at.data(), data, frames * sizeof(float));
    data += frames * sizeof(float);
    size -= frames * sizeof(float);

    const size_t n = size / sizeof(Track_Key);
    if (n > 64) return 0;
    std::vector<Track_Key> keys(n);
    if (n) memcpy(keys.data(), data, n * sizeof(Track_Key));
    Track track{n ? keys.data() : nullptr, (int32_t)n, flags & 1, (flags >> 1) & 1};
    const int rotation = (flags >> 2) & 1;
    Track_Init(&track, rotation);
    float x, y, z, m[9];
    volatile float sink = 0;
    for (float f : at) {
        Track_Evaluate(&track, f, &x, &y, &z, rotation ? m : nullptr);
        sink = sink + x + (rotation ? m[0] : 0.0f);
    }
    Track_Evaluate(&track, 0.0f, &x, &y, &z);
    return 0;
}
