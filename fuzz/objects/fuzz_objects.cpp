// Object_Find and Object_Load over a fuzzed "Objects.ini" whose model names may point at
// real models of the fuzzer's folder; every loaded object is checked and freed.
#include "fuzz/fuzz_file.h"
#include "fuzz/objects/object_fixture.h"
#include "world/object.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// A folder of this process holding the models, entered once.
bool Enter_Folder() {
    static const bool ok = [] {
        const std::string folder = "/tmp/qv-fuzz-objects-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        if (!Fuzz_Objects_Write_Models(folder) || chdir(folder.c_str()) != 0) return false;
        static std::string removed = folder;
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removed, ec);
        });
        return true;
    }();
    return ok;
}

void Check(const Object* o) {
    // What the object logic relies on.
    if (o->Model_Num < 1 || o->Anim_Start < 0 || o->Anim_Start >= o->Model_Num) __builtin_trap();
    if (o->nFromModel != o->Anim_Start || o->nToModel != o->Anim_Start) __builtin_trap();
    if (!o->pShownModel || o->pShownModel->nMeshes < 1) __builtin_trap();
    for (int j = 0; j < o->Model_Num; j++)
        if (!o->pModels[j] || o->pModels[j]->nMeshes != o->pShownModel->nMeshes) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Enter_Folder()) return 0;
    if (!Fuzz_Write_File("Objects.ini", data, size)) return 0;
    for (const char* name : {"Torch", "Door", "Gold", ""}) {
        const int k = Object_Find(name, "Objects.ini");
        if (k < -1) __builtin_trap();
    }
    for (int k = -1; k < 3; k++) {
        Object* o = Object_Load(k, "Objects.ini");
        if (o) {
            Check(o);
            Object* c = Object_Copy(o);
            if (!c) __builtin_trap();
            Check(c);
            Object_Free(c);
        }
        Object_Free(o);
    }
    return 0;
}
