/*
 * Renders object kinds as "Objects.ini" lines. The Key helpers build the "Object[i]." and
 * "Object[i].Model[j]." prefixes; Text writes a quoted value and Int an unquoted number.
 * Objects_Ini_Lines walks the entries and their models, Objects_Ini_Text joins the lines, and
 * Objects_Ini_Write saves the text.
 */
#include "assets/objects/objects_ini.h"

#include <fstream>

namespace {

std::string Key(int i, const char* field) {
    return "Object[" + std::to_string(i) + "]." + field;
}

std::string Key(int i, int j, const char* field) {
    return "Object[" + std::to_string(i) + "].Model[" + std::to_string(j) + "]." + field;
}

std::string Text(const std::string& key, const std::string& value) {
    return key + " = \"" + value + "\";";
}

std::string Int(const std::string& key, int value) {
    return key + " = " + std::to_string(value) + ";";
}

} // namespace

std::vector<std::string> Objects_Ini_Lines(const std::vector<Objects_Ini_Entry>& entries) {
    // Object_Num is always the real entry count; only Model_Num can be overridden.
    std::vector<std::string> lines = {Int("Object_Num", (int)entries.size())};
    for (int i = 0; i < (int)entries.size(); i++) {
        const Objects_Ini_Entry& e = entries[i];
        lines.push_back(Text(Key(i, "Name"), e.Name));
        lines.push_back(Text(Key(i, "Lightparticle"), e.Lightparticle));
        lines.push_back(Text(Key(i, "Sound"), e.Sound));
        lines.push_back(Text(Key(i, "SoundOn"), e.SoundOn));
        lines.push_back(Text(Key(i, "SoundOff"), e.SoundOff));
        lines.push_back(Text(Key(i, "SoundActive"), e.SoundActive));
        lines.push_back(Text(Key(i, "Animation"), e.Animation));
        // An unset Model_Num writes Models.size(). A set one is written as given, while every
        // model in Models is still written.
        lines.push_back(Int(Key(i, "Model_Num"), e.Model_Num.value_or((int)e.Models.size())));
        lines.push_back(Int(Key(i, "Anim_Start"), e.Anim_Start));
        for (int j = 0; j < (int)e.Models.size(); j++) {
            const Objects_Ini_Model& m = e.Models[j];
            lines.push_back(Text(Key(i, j, "Name"), m.Name));
            lines.push_back(Int(Key(i, j, "Time"), m.Time));
            lines.push_back(Int(Key(i, j, "BackTime"), m.BackTime));
            lines.push_back(Int(Key(i, j, "Points"), m.Points));
            lines.push_back(Int(Key(i, j, "Healthpoints"), m.Healthpoints));
            lines.push_back(Int(Key(i, j, "Keypoints"), m.Keypoints));
            lines.push_back(Text(Key(i, j, "Status"), m.Status));
            lines.push_back(Text(Key(i, j, "Behaviour"), m.Behaviour));
        }
    }
    return lines;
}

std::string Objects_Ini_Text(const std::vector<Objects_Ini_Entry>& entries) {
    std::string text;
    // Every line ends with a newline, the last one included.
    for (const std::string& line : Objects_Ini_Lines(entries)) text += line + "\n";
    return text;
}

int Objects_Ini_Write(const std::vector<Objects_Ini_Entry>& entries, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << Objects_Ini_Text(entries);
    // Closing before the test means a failed flush of the text also gives 0.
    out.close();
    return out ? 1 : 0;
}
