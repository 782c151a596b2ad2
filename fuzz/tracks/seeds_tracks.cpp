// Writes a few tracks in the fuzz target's input form into the folder given as argv[1].
#include "models/track.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the target's layout: a flags byte, a frame count byte, the frame floats, then the raw
// Track_Key bytes. A file that fails to open is skipped silently, and fwrite results are not
// checked.
void Write(const std::string& path, uint8_t flags, const std::vector<float>& frames,
           const std::vector<Track_Key>& keys) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    uint8_t head[2] = {flags, (uint8_t)frames.size()};
    fwrite(head, 1, 2, f);
    if (!frames.empty()) fwrite(frames.data(), sizeof(float), frames.size(), f);
    if (!keys.empty()) fwrite(keys.data(), sizeof(Track_Key), keys.size(), f);
    fclose(f);
}

// Builds n keys spaced step frames apart, with value[1] = i*i, angle-axis[0] = i*1.5 and
// angle-axis[2] = 1. The memset zeroes every other field.
std::vector<Track_Key> Line(int n, float step) {
    std::vector<Track_Key> keys(n);
    for (int i = 0; i < n; i++) {
        memset(&keys[i], 0, sizeof(Track_Key));
        keys[i].fFrame = i * step;
        keys[i].fValue[1] = (float)(i * i);
        keys[i].fAngleAxis[0] = i * 1.5f;
        keys[i].fAngleAxis[2] = 1.0f;
    }
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    // The frames -3 and 1e30 make evaluation run before the first key and far past the last one.
    const std::vector<float> frames = {0.0f, 2.5f, 10.0f, 55.0f, -3.0f, 1e30f};
    Write(dir + "/open", 0, frames, Line(4, 10));
    // Flags 3 sets bits 0 and 1, which go into the Track; flags 4 in the next line sets bit 2, the
    // rotation bit.
    Write(dir + "/loop", 3, frames, Line(5, 7));
    Write(dir + "/rotation", 4, frames, Line(3, 10));
    // A step of 0 puts all three keys at frame 0.
    Write(dir + "/equal", 3, frames, Line(3, 0));
    Write(dir + "/one", 1, frames, Line(1, 10));
    return 0;
}
