/*
 * Allocates the zeroed records a model is built from and frees one material's owned parts, all on
 * the C heap so that Model_Free can release them.
 */
#include "models/model.h"

#include "images/texture.h"

#include <cstdlib>
#include <cstring>

Model* Model_Create() {
    return (Model*)calloc(1, sizeof(Model));
}

Face* Model_Create_Faces(int n) {
    if (n <= 0) return nullptr;
    Face* faces = (Face*)calloc((size_t)n, sizeof(Face));
    if (!faces) return nullptr;
    // calloc leaves 0, which is a valid material index, so each face is marked as having none.
    for (int i = 0; i < n; i++) faces[i].nMaterial = -1;
    return faces;
}

Vertex* Model_Create_Vertices(int n) {
    if (n <= 0) return nullptr;
    return (Vertex*)calloc((size_t)n, sizeof(Vertex));
}

char* Model_Copy_Name(const char* name) {
    if (!name) return nullptr;
    // A name longer than MODEL_NAME_MAX is cut there, and nothing past that is read.
    size_t len = strnlen(name, MODEL_NAME_MAX);
    char* copy = (char*)malloc(len + 1);
    if (!copy) return nullptr;
    memcpy(copy, name, len);
    copy[len] = '\0';
    return copy;
}

void Model_Free_Material(Material* material) {
    if (!material) return;
    free(material->szName);
    free(material->pOffsetMap);
    Texture_Free(material->pTexture);
    material->szName = nullptr;
    material->pOffsetMap = nullptr;
    material->pTexture = nullptr;
}
