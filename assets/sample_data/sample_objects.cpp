// The object kinds of "Objects.ini", their models in "Objects\" and the sixteen tiles.
// Every object is one mesh (the world draws the first mesh of an object), and every
// model of an object has the same mesh as its other models, so that the game can morph
// between them.
#include "assets/objects/object_models.h"
#include "assets/objects/objects_ini.h"
#include "assets/sample_data/sample_pieces.h"
#include "assets/tiles/tiles.h"

namespace {

W3ds_Scene Box_Scene(const std::string& material, const float lo[3], const float hi[3]) {
    W3ds_Scene scene;
    scene.materials = {{material, ""}};
    scene.meshes.push_back(Object_Box_Mesh(material, material, lo, hi));
    return scene;
}

void Add_Light(W3ds_Scene& scene, const char* name, float height) {
    W3ds_Light light;
    light.name = name;
    light.position[2] = height;
    scene.lights.push_back(light);
}

// A door panel across the cell, a little inside its walls and ceiling so that no face
// lies on theirs. Open, it is pulled up under the ceiling. A panel across x closes a
// corridor running north-south; across y, one running east-west. The texture runs
// along the panel's long side.
W3ds_Scene Door_Scene(const std::string& material, bool across_x, bool open) {
    const float z0 = open ? 94.0f : 0.0f;
    const float lo_x[3] = {-49, -5, z0}, hi_x[3] = {49, 5, 99};
    const float lo_y[3] = {-5, -49, z0}, hi_y[3] = {5, 49, 99};
    W3ds_Scene scene = Box_Scene(material, across_x ? lo_x : lo_y, across_x ? hi_x : hi_y);
    if (!across_x) {
        W3ds_Mesh& mesh = scene.meshes[0];
        for (size_t v = 0; v * 3 < mesh.vertices.size(); v++)
            mesh.mapping[2 * v] = mesh.vertices[3 * v + 1] < 0 ? 0.0f : 1.0f;
    }
    return scene;
}

struct Model_File {
    std::string name; // as the game names it
    W3ds_Scene scene;
};

Objects_Ini_Model State(const std::string& file, const char* behaviour) {
    Objects_Ini_Model m;
    m.Name = file;
    m.Behaviour = behaviour;
    return m;
}

struct Catalogue {
    std::vector<Objects_Ini_Entry> entries;
    std::vector<Model_File> models;

    std::string Model(const std::string& name, const W3ds_Scene& scene) {
        models.push_back({"Objects\\" + name + ".3ds", scene});
        return models.back().name;
    }
    Objects_Ini_Entry& Kind(const std::string& name, const char* light, const char* animation) {
        Objects_Ini_Entry e;
        e.Name = name;
        e.Lightparticle = light;
        e.Animation = animation;
        entries.push_back(e);
        return entries.back();
    }
    // A thing standing in the cell's middle with a light above it.
    void Lamp(const std::string& name, const char* light, W3ds_Scene scene, float height) {
        scene.lights.clear();
        Add_Light(scene, "Flame", height);
        Kind(name, light, "None").Models = {State(Model(name, scene), "Block_Way")};
    }
    void Pickup(const std::string& name, const std::string& material, int health, int points,
                int key) {
        Objects_Ini_Model m = State(Model(name, Object_Model_Pickup(material)), "Pickup");
        m.Healthpoints = health;
        m.Points = points;
        m.Keypoints = key;
        Kind(name, "None", "None").Models = {m};
    }
    // Closed it blocks the way; a key door stays open for good, a plain one closes
    // again after a while and opens whenever the player comes near.
    void Door(const std::string& name, const std::string& material, const char* animation,
              bool stays_open) {
        for (bool across_x : {true, false}) {
            const std::string kind = across_x ? name : name + "_EW";
            Objects_Ini_Model closed =
                State(Model(kind, Door_Scene(material, across_x, false)), "Block_Way");
            Objects_Ini_Model open =
                State(Model(kind + "_Open", Door_Scene(material, across_x, true)), "Other");
            closed.Time = 800;
            open.Status = "On";
            open.Time = stays_open ? 0 : 2000;
            open.BackTime = stays_open ? 0 : 700;
            Kind(kind, "None", animation).Models = {closed, open};
        }
    }
};

Catalogue Make_Catalogue() {
    Catalogue c;
    W3ds_Scene small_torch;
    {
        const float lo[3] = {-3, -3, 0}, hi[3] = {3, 3, 40};
        small_torch = Box_Scene("Wood", lo, hi);
    }
    c.Lamp("Torch", "Torch", Object_Model_Torch(), 70);
    c.Lamp("Torch_Small", "Torch_Sm", small_torch, 46);
    {
        const float lo[3] = {-34, -34, 0}, hi[3] = {34, 34, 22};
        c.Lamp("Fountain", "Fountain", Box_Scene("Stone", lo, hi), 26);
    }
    {
        const float lo[3] = {-8, -8, 0}, hi[3] = {8, 8, 36};
        c.Lamp("Blue_Light", "Blue_Light", Box_Scene("Metal", lo, hi), 46);
    }
    c.Pickup("Health", "Health", 25, 0, 0);
    c.Pickup("Points", "Gold", 0, 100, 0);
    c.Pickup("Key_1", "Key_Copper", 0, 0, 4);
    c.Pickup("Key_2", "Key_Steel", 0, 0, 8);
    c.Pickup("Key_3", "Key_Gold", 0, 0, 16);
    c.Door("Door_Key_1", "Door_1", "On_Off_Key_1", true);
    c.Door("Door_Key_2", "Door_2", "On_Off_Key_2", true);
    c.Door("Door_Key_3", "Door_3", "On_Off_Key_3", true);
    c.Door("Door", "Door", "On_Off", false);
    {
        // A piston that rises and sinks for ever, pausing at each end.
        const float lo[3] = {-14, -14, 0}, low[3] = {14, 14, 16}, high[3] = {14, 14, 84};
        Objects_Ini_Model down = State(c.Model("Piston", Box_Scene("Metal", lo, low)), "Block_Way");
        Objects_Ini_Model up =
            State(c.Model("Piston_Up", Box_Scene("Metal", lo, high)), "Block_Way");
        down.Time = up.Time = 900;
        down.BackTime = up.BackTime = 400;
        c.Kind("Piston", "None", "Animated").Models = {down, up};
    }
    {
        // Spikes in the floor: every frame spent on them costs one health.
        const float lo[3] = {-40, -40, 0}, hi[3] = {40, 40, 6};
        Objects_Ini_Model m = State(c.Model("Spikes", Box_Scene("Spikes", lo, hi)), "Other");
        m.Healthpoints = -1;
        c.Kind("Spikes", "None", "None").Models = {m};
    }
    {
        W3ds_Scene exit = Object_Model_Exit();
        Add_Light(exit, "Teleport", 10);
        c.Kind("Exit", "Teleport", "None").Models = {State(c.Model("Exit", exit), "Endlevel")};
    }
    return c;
}

} // namespace

bool Sample_Write_Objects() {
    const Catalogue c = Make_Catalogue();
    for (const Model_File& m : c.models) {
        std::string path = m.name;
        for (char& ch : path)
            if (ch == '\\') ch = '/';
        if (!Object_Model_Save(path, m.scene)) return false;
    }
    return Objects_Ini_Write(c.entries, "Objects.ini") == 1 && Tiles_Write(".") == 1;
}
