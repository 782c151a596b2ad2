#include "images/texture_files.h"

#include "common/path.h"
#include "images/texture.h"
#include "models/model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// The first `size` bytes of an open file, or an empty vector when it is shorter.
struct File_Bytes {
    std::vector<uint8_t> data;
    size_t pos = 0;

    bool Read(FILE* f, uint64_t size) {
        data.resize(size_t(size));
        return size == 0 || std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    uint8_t U8() { return data[pos++]; }
    uint16_t U16() {
        uint16_t v = uint16_t(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 |
                     uint32_t(data[pos + 2]) << 16 | uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    size_t Left() const { return data.size() - pos; }
};

int Fail(FILE* f, Material* material) {
    if (f) std::fclose(f);
    Texture_Free(material->pTexture);
    material->pTexture = nullptr;
    return 0;
}

// Side of level l of a side of level 0 (0 once it has halved away).
int Level_Side(int side, int l) {
    return l < 31 ? side >> l : 0;
}

// Levels that hold texels: the leading levels whose both sides are at least 1.
int Levels_With_Texels(int w, int h, int levels) {
    int n = 0;
    while (n < levels && Level_Side(w, n) > 0 && Level_Side(h, n) > 0) n++;
    return n;
}

// Reads the palette into ramps; `ramp_of` maps a stored index to its ramp.
bool Read_Palette(File_Bytes& in, int count, Material* material, std::vector<uint16_t>& ramp_of) {
    Texture* t = material->pTexture;
    ramp_of.resize(size_t(count));
    for (int i = 0; i < count; i++) {
        int before = t->nRamps;
        int index = Texture_Add_Ramp(in.U32(), material);
        if (t->nRamps != before + 1) return false;
        ramp_of[size_t(i)] = uint16_t(index);
    }
    return true;
}

// Reads n stored indices into out, each replaced by its ramp. An index past the
// palette fails here, so the drawers never need to check a texel.
bool Read_Level(File_Bytes& in, size_t n, int index_size, const std::vector<uint16_t>& ramp_of,
                uint16_t* out) {
    size_t count = ramp_of.size();
    if (index_size == 8) {
        for (size_t i = 0; i < n; i++) {
            uint8_t v = in.U8();
            if (v >= count) return false;
            if (out) out[i] = ramp_of[v];
        }
    } else {
        for (size_t i = 0; i < n; i++) {
            uint16_t v = in.U16();
            if (v >= count) return false;
            if (out) out[i] = ramp_of[v];
        }
    }
    return true;
}

uint16_t* New_Level(size_t texels) {
    return static_cast<uint16_t*>(std::malloc(texels * sizeof(uint16_t)));
}

// The ramps' entry-15 colours sorted into a grid of 16 x 16 x 16 cells, so that the
// nearest ramp of a colour is found among the ramps of a few cells and not among them all:
// a palette of tens of thousands of ramps would otherwise take minutes to halve a level.
// It finds what Texture_Nearest_Ramp finds: the least squared distance, and of equal
// distances the lowest ramp index.
struct Ramp_Grid {
    static constexpr int kShift = 4, kSide = 256 >> kShift;
    std::vector<int> first;      // per cell, its first place in ramps; one more at the end
    std::vector<uint32_t> ramps; // ramp indices cell by cell, rising within a cell
    const Shade_Ramp* pal = nullptr;

    static int Cell(uint32_t c) {
        return int(c >> (16 + kShift)) * kSide * kSide +
               int((c >> (8 + kShift)) & (kSide - 1)) * kSide + int((c & 255) >> kShift);
    }

    void Build(const Texture* t) {
        pal = t->pPalette;
        first.assign(kSide * kSide * kSide + 1, 0);
        for (int i = 0; i < t->nRamps; i++) first[Cell(pal[i].entry[15]) + 1]++;
        for (size_t c = 1; c < first.size(); c++) first[c] += first[c - 1];
        ramps.resize(size_t(t->nRamps));
        std::vector<int> next(first.begin(), first.end() - 1);
        for (int i = 0; i < t->nRamps; i++)
            ramps[size_t(next[Cell(pal[i].entry[15])]++)] = uint32_t(i);
    }

    uint16_t Nearest(int red, int green, int blue) const {
        const int q[3] = {red, green, blue};
        const int home[3] = {red >> kShift, green >> kShift, blue >> kShift};
        int64_t best = INT64_MAX;
        uint32_t best_index = 0;
        for (int k = 0; k < kSide; k++) {
            // The cells of ring k: those k cells away from home in their farthest channel.
            for (int r = home[0] - k; r <= home[0] + k; r++) {
                if (r < 0 || r >= kSide) continue;
                for (int g = home[1] - k; g <= home[1] + k; g++) {
                    if (g < 0 || g >= kSide) continue;
                    bool edge = r == home[0] - k || r == home[0] + k || g == home[1] - k ||
                                g == home[1] + k;
                    for (int b = home[2] - k; b <= home[2] + k; b += edge ? 1 : 2 * k) {
                        if (b >= 0 && b < kSide)
                            Search((r * kSide + g) * kSide + b, q, &best, &best_index);
                        if (k == 0) break;
                    }
                }
            }
            // Every colour outside the cells searched so far lies at least `gap` away in
            // one channel; a ramp as near as that could still have a lower index.
            int gap = INT32_MAX;
            for (int c = 0; c < 3; c++) {
                if (home[c] - k > 0) gap = std::min(gap, q[c] - ((home[c] - k) << kShift) + 1);
                if (home[c] + k < kSide - 1)
                    gap = std::min(gap, ((home[c] + k + 1) << kShift) - q[c]);
            }
            if (gap == INT32_MAX || best < int64_t(gap) * gap) break;
        }
        return uint16_t(best_index);
    }

    void Search(int cell, const int* q, int64_t* best, uint32_t* best_index) const {
        for (int p = first[size_t(cell)]; p < first[size_t(cell) + 1]; p++) {
            uint32_t i = ramps[size_t(p)];
            uint32_t c = pal[i].entry[15];
            int64_t dr = q[0] - int(c >> 16), dg = q[1] - int((c >> 8) & 255),
                    db = q[2] - int(c & 255);
            int64_t d = dr * dr + dg * dg + db * db;
            if (d < *best || (d == *best && i < *best_index)) {
                *best = d;
                *best_index = i;
            }
        }
    }
};

// Fewer ramps are searched one by one: most cells of the grid would be empty.
constexpr int kGridRamps = 512;

// The next smaller level by averaging 2 x 2 texels and taking the nearest ramp, as
// Texture_Half_Level does; averages seen before reuse their ramp, since the nearest
// ramp depends on the colour alone.
uint16_t* Half_Level_Cached(const uint16_t* level, int w, int h, Material* material) {
    int hw = w / 2, hh = h / 2;
    if (!level || hw == 0 || hh == 0) return nullptr;
    uint16_t* out = New_Level(size_t(hw) * size_t(hh));
    if (!out) return nullptr;
    const Shade_Ramp* pal = material->pTexture->pPalette;
    std::unordered_map<uint32_t, uint16_t> nearest;
    Ramp_Grid grid;
    const bool use_grid = material->pTexture->nRamps >= kGridRamps;
    if (use_grid) grid.Build(material->pTexture);
    for (int j = 0; j < hh; j++) {
        for (int i = 0; i < hw; i++) {
            size_t k = size_t(2 * i) + size_t(2 * j) * size_t(w);
            uint32_t c[4] = {pal[level[k]].entry[15], pal[level[k + 1]].entry[15],
                             pal[level[k + size_t(w)]].entry[15],
                             pal[level[k + size_t(w) + 1]].entry[15]};
            int r = 0, g = 0, b = 0;
            for (uint32_t p : c) {
                r += int(p >> 16);
                g += int((p >> 8) & 255);
                b += int(p & 255);
            }
            r /= 4, g /= 4, b /= 4;
            uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
            auto it = nearest.find(key);
            uint16_t t;
            if (it != nearest.end()) {
                t = it->second;
            } else {
                t = use_grid ? grid.Nearest(r, g, b) : Texture_Nearest_Ramp(b, g, r, material);
                nearest.emplace(key, t);
            }
            out[size_t(i) + size_t(j) * size_t(hw)] = t;
        }
    }
    return out;
}

// Starts a load: a new texture in the material, the file opened and its first
// header_size bytes read. On failure the texture is freed again and f is closed.
bool Open_Texture_File(const char* path, Material* material, int header_size, FILE** file,
                       int64_t* length, File_Bytes* in) {
    material->pTexture = Texture_Create();
    if (!material->pTexture || !path) return Fail(nullptr, material);
    FILE* f = File_Open(path, "rb");
    if (!f) return Fail(nullptr, material);
    *length = File_Bytes_Left(f);
    if (*length < header_size || !in->Read(f, size_t(header_size))) return Fail(f, material);
    *file = f;
    return true;
}

} // namespace

int Texture_Load_ATX(const char* path, Material* material) {
    if (!material) return 0;
    FILE* f = nullptr;
    int64_t length = 0;
    File_Bytes in;
    if (!Open_Texture_File(path, material, 18, &f, &length, &in)) return 0;
    Texture* t = material->pTexture;

    if (in.data[0] != 'A' || in.data[1] != 'T' || in.data[2] != 'x') return Fail(f, material);
    in.pos = 4;
    int version = int16_t(in.U16());
    int palette = int16_t(in.U16());
    int levels = int16_t(in.U16());
    int frames = int16_t(in.U16());
    int w = int16_t(in.U16());
    int h = int16_t(in.U16());
    int index_size = int16_t(in.U16()) == 8 ? 1 : 2;
    if (version != 20) return Fail(f, material);
    if (levels < 0) levels = 0;
    // Counts the drawers could not use: no palette, no frame, no level, no texel.
    if (palette < 1 || levels < 1 || frames < 1 || w < 1 || h < 1) return Fail(f, material);

    // The whole body the header declares must be in the file before anything is built.
    uint64_t frame_bytes = 2;
    for (int l = 0; l < levels; l++)
        frame_bytes += (l > 0 ? 1 : 0) + uint64_t(Level_Side(w, l)) * uint64_t(Level_Side(h, l)) *
                                             uint64_t(index_size);
    uint64_t body = 4 * uint64_t(palette) + uint64_t(frames) * frame_bytes;
    if (body > uint64_t(length) - 18) return Fail(f, material);
    in = File_Bytes();
    if (!in.Read(f, body)) return Fail(f, material);
    std::fclose(f);
    f = nullptr;

    // Levels that have halved away to nothing are read past but not kept.
    int kept = Levels_With_Texels(w, h, levels);
    t->nWidth = w;
    t->nHeight = h;
    t->nFrames = frames;
    t->nLevels = kept;
    if (!Texture_Calc_Level_Masks(t)) return Fail(f, material);

    std::vector<uint16_t> ramp_of;
    if (!Read_Palette(in, palette, material, ramp_of)) return Fail(f, material);

    t->pFrames = static_cast<Texture_Frame*>(std::calloc(size_t(frames), sizeof(Texture_Frame)));
    if (!t->pFrames) return Fail(f, material);
    for (int fr = 0; fr < frames; fr++) {
        Texture_Frame* frame = &t->pFrames[fr];
        frame->nNext = fr + 1 < frames ? fr + 1 : 0;
        frame->nDuration = in.U16();
        frame->nSwitchTime = 0;
        frame->pLevels = static_cast<uint16_t**>(std::calloc(size_t(kept), sizeof(uint16_t*)));
        if (!frame->pLevels) return Fail(f, material);
        for (int l = 0; l < levels; l++) {
            if (l > 0) in.U8(); // separator
            size_t n = size_t(Level_Side(w, l)) * size_t(Level_Side(h, l));
            uint16_t* out = nullptr;
            if (l < kept) {
                out = frame->pLevels[l] = New_Level(n);
                if (!out) return Fail(f, material);
            }
            if (!Read_Level(in, n, index_size * 8, ramp_of, out)) return Fail(f, material);
        }
    }
    t->pCurFrame = t->pFrames;
    Texture_Build_Colours(t);
    return 1;
}

int Texture_Load_PIC(const char* path, Material* material) {
    if (!material) return 0;
    FILE* f = nullptr;
    int64_t length = 0;
    File_Bytes in;
    if (!Open_Texture_File(path, material, 11, &f, &length, &in)) return 0;
    Texture* t = material->pTexture;
    if (in.data[0] != 't' || in.data[1] != 'x' || in.data[2] != '0') return Fail(f, material);
    in.pos = 3;
    int w = in.U16();
    int h = in.U16();
    int palette = in.U16();
    int index_size = in.U16() == 8 ? 1 : 2;
    if (w == 0 || h == 0 || palette == 0) return Fail(f, material);

    // Palette and level 0 must be in the file; the smaller levels are optional.
    uint64_t texels0 = uint64_t(w) * uint64_t(h);
    uint64_t need = 4 * uint64_t(palette) + texels0 * uint64_t(index_size);
    if (need > uint64_t(length) - 11) return Fail(f, material);
    // Read no further than the smaller levels and their markers can reach.
    uint64_t most = need + 2 +
                    (uint64_t(w / 2) * uint64_t(h / 2) + uint64_t(w / 4) * uint64_t(h / 4)) *
                        uint64_t(index_size);
    uint64_t rest = uint64_t(length) - 11;
    in = File_Bytes();
    if (!in.Read(f, rest < most ? rest : most)) return Fail(f, material);
    std::fclose(f);
    f = nullptr;

    // Levels that halve away to nothing (sides below 4) are not kept.
    int kept = Levels_With_Texels(w, h, 3);
    t->nWidth = w;
    t->nHeight = h;
    t->nFrames = 1;
    t->nLevels = kept;
    if (!Texture_Calc_Level_Masks(t)) return Fail(f, material);

    std::vector<uint16_t> ramp_of;
    if (!Read_Palette(in, palette, material, ramp_of)) return Fail(f, material);

    t->pFrames = static_cast<Texture_Frame*>(std::calloc(1, sizeof(Texture_Frame)));
    if (!t->pFrames) return Fail(f, material);
    Texture_Frame* frame = t->pFrames;
    frame->pLevels = static_cast<uint16_t**>(std::calloc(size_t(kept), sizeof(uint16_t*)));
    if (!frame->pLevels) return Fail(f, material);

    frame->pLevels[0] = New_Level(size_t(texels0));
    if (!frame->pLevels[0] ||
        !Read_Level(in, size_t(texels0), index_size * 8, ramp_of, frame->pLevels[0]))
        return Fail(f, material);

    // A marker "m" says the next level is stored; a missing marker at the end of the
    // file counts as any other byte.
    bool stored[3] = {true, false, false};
    for (int l = 1; l < 3; l++) {
        if (in.Left() < 1 || in.U8() != 'm') break;
        size_t n = size_t(w >> l) * size_t(h >> l);
        if (in.Left() < n * size_t(index_size)) return Fail(f, material);
        uint16_t* out = nullptr;
        if (l < kept) {
            out = frame->pLevels[l] = New_Level(n);
            if (!out) return Fail(f, material);
        }
        if (!Read_Level(in, n, index_size * 8, ramp_of, out)) return Fail(f, material);
        stored[l] = true;
    }
    for (int l = 1; l < kept; l++) {
        if (stored[l]) continue;
        frame->pLevels[l] =
            Half_Level_Cached(frame->pLevels[l - 1], w >> (l - 1), h >> (l - 1), material);
        if (!frame->pLevels[l]) return Fail(f, material);
    }
    frame->nNext = 0;
    frame->nDuration = 0;
    frame->nSwitchTime = 0;
    t->pCurFrame = frame;
    Texture_Build_Colours(t);
    return 1;
}

int* Texture_Load_Raw_Map(const char* path) {
    if (!path) return nullptr;
    int* map = static_cast<int*>(std::malloc(65536 * sizeof(int)));
    if (!map) return nullptr;
    FILE* f = File_Open(path, "rb");
    if (!f) {
        std::free(map);
        return nullptr;
    }
    std::vector<uint8_t> bytes(65536);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) {
        std::free(map);
        return nullptr;
    }
    // Stored transposed: byte 256 a + b is element 256 b + a.
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++) map[256 * b + a] = bytes[size_t(256 * a + b)] >> 2;
    return map;
}
