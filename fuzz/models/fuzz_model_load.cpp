// Model_Load over any bytes, through the in-memory entry point that the file path uses;
// a model that loads is then posed and freed.
#include "models/model_load.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model* model = Model_Load_Memory(data, size);
    if (!model) return 0;
    for (int i = 0; i < model->nCameras; i++) {
        for (float frame : {0.0f, 37.5f, -5.0f, 1e9f}) Camera_Set_Frame(&model->pCameras[i], frame);
    }
    for (int i = 0; i < model->nMeshes; i++) Model_Mesh_Look_At(&model->pMeshes[i]);
    Model_Free(model);
    return 0;
}
