// Running the tool programs in the working folder with one key on their input.
#pragma once

#include "tests/support/child_program.h"
#include "tests/support/test_dir.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct Tool_Run {
    int status; // exit status, or -1 when the program did not exit normally
    std::string out;
};

inline Tool_Run Tool_Execute(const std::string& program, const std::string& args) {
    Test_Dir::Write("key.in", "\n");
    const std::string cmd =
        Child_Shell_Command(program) + " " + args + " <key.in >tool.out 2>tool.err";
    const int raw = std::system(cmd.c_str());
    Tool_Run r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Test_Dir::Read("tool.out");
    return r;
}
