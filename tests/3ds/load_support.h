// Building 3DS bytes by hand and loading them from an exactly sized buffer, so that
// AddressSanitizer sees any read past the data.
#pragma once

#include "assets/3ds/w3ds.h"
#include "models/model_load.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Lets Model_Ptr release a loaded model through Model_Free when it goes out of scope.
struct Model_Deleter {
    void operator()(Model* m) const { Model_Free(m); }
};
using Model_Ptr = std::unique_ptr<Model, Model_Deleter>;

inline Model_Ptr Load_Bytes(const std::string& bytes) {
    // A heap copy of exactly bytes.size() bytes, so a read one past the data falls outside the
    // block.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    // Empty input is passed as nullptr with size 0.
    return Model_Ptr(Model_Load_Memory(exact.empty() ? nullptr : exact.data(), exact.size()));
}

inline std::string U16(uint16_t v) {
    W3ds w;
    W3ds_U16(w, v);
    return w.bytes;
}
inline std::string U32(uint32_t v) {
    W3ds w;
    W3ds_U32(w, v);
    return w.bytes;
}
inline std::string Floats(std::initializer_list<float> values) {
    W3ds w;
    for (float v : values) W3ds_F32(w, v);
    return w.bytes;
}
inline std::string Zeros(size_t n) {
    return std::string(n, '\0');
}
// Appends the terminating zero, so "m" becomes 2 bytes.
inline std::string Name(const std::string& s) {
    return s + std::string(1, '\0');
}

// A chunk with its true length, or with the given one.
inline std::string Chunk(uint16_t id, const std::string& data) {
    W3ds w;
    W3ds_Leaf(w, id, data);
    return w.bytes;
}
// Writes the 2-byte id and 4-byte length as given, then the data, with no check that they agree:
// Chunk_Length(id, 0, "") is 6 bytes claiming length 0.
inline std::string Chunk_Length(uint16_t id, uint32_t length, const std::string& data) {
    return U16(id) + U32(length) + data;
}

inline std::string Main(const std::string& body) {
    return Chunk(W3DS_MAIN, body);
}
// Puts the body in an editor chunk inside the main chunk.
inline std::string Editor(const std::string& body) {
    return Main(Chunk(W3DS_EDITOR, body));
}
inline std::string Material_Chunk(const std::string& name) {
    return Chunk(W3DS_MATERIAL, Chunk(W3DS_MATERIAL_NAME, Name(name)));
}
inline std::string Track_Header(uint32_t keys) {
    W3ds w;
    W3ds_Track_Header(w, keys);
    return w.bytes;
}
// Flags default to 0.
inline std::string Key_Header(uint32_t frame, uint16_t flags = 0) {
    W3ds w;
    W3ds_Key_Header(w, frame, flags);
    return w.bytes;
}
