// What may stand where a file is expected and is no plain file: a link to a device that
// reads without end, a pipe that no one writes, a folder. Each must be refused at once,
// as a missing file is.
#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum Not_Plain { NOT_PLAIN_DEVICE, NOT_PLAIN_PIPE, NOT_PLAIN_FOLDER };
constexpr Not_Plain kNotPlain[] = {NOT_PLAIN_DEVICE, NOT_PLAIN_PIPE, NOT_PLAIN_FOLDER};

inline const char* Not_Plain_Name(Not_Plain kind) {
    return kind == NOT_PLAIN_DEVICE ? "Device" : kind == NOT_PLAIN_PIPE ? "Pipe" : "Folder";
}

// Puts the kind in the place of name (whatever was there goes): true when made.
inline bool Not_Plain_Make(const std::string& name, Not_Plain kind) {
    std::error_code ec;
    std::filesystem::remove_all(name, ec);
    const std::filesystem::path p(name);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    switch (kind) {
    case NOT_PLAIN_DEVICE:
        return symlink("/dev/zero", name.c_str()) == 0;
    case NOT_PLAIN_PIPE:
        return mkfifo(name.c_str(), 0600) == 0;
    case NOT_PLAIN_FOLDER:
        return std::filesystem::create_directory(name, ec);
    }
    return false;
}

// Ends the test's process past the seconds: a read that waits for a pipe's writer, or
// reads a device without end, fails the test instead of holding it.
class Not_Plain_Deadline {
public:
    explicit Not_Plain_Deadline(unsigned seconds = 60) { alarm(seconds); }
    ~Not_Plain_Deadline() { alarm(0); }
    Not_Plain_Deadline(const Not_Plain_Deadline&) = delete;
    Not_Plain_Deadline& operator=(const Not_Plain_Deadline&) = delete;
};
