/*
 * Produces TGA bytes. Tga_Header_Bytes fills the 18-byte header, and Tga_Bytes adds the image id,
 * the colour map and the rows, written raw or run-length packed by Pack_Row. Put_Value stores one
 * value at 1, 2, 3 or 4 bytes, so map entries and pixels share one encoding.
 */
#include "assets/images/image_writers.h"

namespace {

void Put_Value(std::vector<uint8_t>& out, uint32_t p, int bytes) {
    uint8_t r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p);
    switch (bytes) {
    case 1:
        out.push_back(b);
        break;
    case 2: {
        // Two bytes hold 5 bits each of red, green and blue: 0xFF8040 becomes 31, 16, 8, i.e.
        // 0x7E08, written low byte first.
        uint32_t v = uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
        break;
    }
    default:
        out.push_back(b);
        out.push_back(g);
        out.push_back(r);
        if (bytes == 4) out.push_back(uint8_t(p >> 24));
        break;
    }
}

// A run packet is 0x80 | (count - 1) followed by one value; a raw packet is count - 1 followed by
// count values. For example, the row A A A B C C packs as 0x82 A, 0x00 B, 0x81 C.
void Pack_Row(std::vector<uint8_t>& out, const uint32_t* row, int width, int bytes) {
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && row[x + run] == row[x]) run++;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            Put_Value(out, row[x], bytes);
            x += run;
            continue;
        }
        // Raw packet up to the next run of two.
        int n = 1;
        // A raw packet stops before two equal neighbours so that they can start a run packet.
        while (x + n < width && n < 128 && !(x + n + 1 < width && row[x + n] == row[x + n + 1]))
            n++;
        out.push_back(uint8_t(n - 1));
        for (int k = 0; k < n; k++) Put_Value(out, row[x + k], bytes);
        x += n;
    }
}

} // namespace

std::vector<uint8_t> Tga_Header_Bytes(int type, int width, int height, int depth, int descriptor,
                                      int map_length, int map_bits) {
    std::vector<uint8_t> out(18, 0);
    // The colour map type is 1 whenever there are map entries.
    out[1] = map_length ? 1 : 0;
    out[2] = uint8_t(type);
    Bytes_Put_U16(out, 5, uint32_t(map_length));
    out[7] = uint8_t(map_bits);
    Bytes_Put_U16(out, 12, uint32_t(width));
    Bytes_Put_U16(out, 14, uint32_t(height));
    out[16] = uint8_t(depth);
    out[17] = uint8_t(descriptor);
    return out;
}

std::vector<uint8_t> Tga_Bytes(const Pixels& pixels, const Tga_Options& o) {
    // The low three bits give the base type: 9, 10 and 11 share the layout of 1, 2 and 3, and bit
    // 8 selects run-length packing.
    int base = o.type & 7;
    // Only true colour uses the depth option; mapped and grey types store 8-bit values.
    int depth = base == 2 ? o.depth : 8;
    int bytes = depth / 8;
    // Bit 5 marks top-down rows, and 8 alpha bits are declared for 32-bit pixels.
    int descriptor = (o.top_down ? 32 : 0) | (depth == 32 ? 8 : 0);
    std::vector<uint8_t> out = Tga_Header_Bytes(o.type, pixels.width, pixels.height, depth,
                                                descriptor, int(o.map.size()), o.map_bits);
    out[0] = uint8_t(o.id.size());
    Bytes_Put_U16(out, 3, uint32_t(o.map_first));
    out.insert(out.end(), o.id.begin(), o.id.end());
    // 15-bit map entries take two bytes, like 16-bit ones.
    int map_bytes = o.map_bits == 15 ? 2 : o.map_bits / 8;
    for (uint32_t entry : o.map) Put_Value(out, entry, map_bytes);
    for (int d = 0; d < pixels.height; d++) {
        // Bottom row first unless top_down is set.
        int y = o.top_down ? d : pixels.height - 1 - d;
        const uint32_t* row = &pixels.data[size_t(y) * pixels.width];
        if (o.type & 8)
            Pack_Row(out, row, pixels.width, bytes);
        else
            for (int x = 0; x < pixels.width; x++) Put_Value(out, row[x], bytes);
    }
    return out;
}
