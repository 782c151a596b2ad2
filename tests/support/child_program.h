// Starting the game's programs as children of a test. A cross build runs its programs
// through an emulator (QV_EMULATOR, the build's emulator command), and so do the tests
// for the children they start.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The emulator's command words; none for a native build.
inline std::vector<std::string> Child_Emulator() {
    std::vector<std::string> words;
    const char* emulator = std::getenv("QV_EMULATOR");
    std::istringstream in(emulator ? emulator : "");
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Replaces this process by program with its arguments; returns only if that fails.
inline void Child_Exec(const char* program, std::initializer_list<const char*> args = {}) {
    std::vector<std::string> words = Child_Emulator();
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
}

// program as the start of a shell command line, each word quoted.
inline std::string Child_Shell_Command(const std::string& program) {
    std::string cmd;
    for (const std::string& w : Child_Emulator()) cmd += "'" + w + "' ";
    return cmd + "'" + program + "'";
}
