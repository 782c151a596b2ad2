// A fresh empty working folder for one test: created under the system's temporary
// folder, entered, and removed with everything in it when the test ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class Test_Dir {
public:
    Test_Dir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (!made) abort();
        path_ = made;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Test_Dir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    Test_Dir(const Test_Dir&) = delete;
    Test_Dir& operator=(const Test_Dir&) = delete;

    const std::string& Path() const { return path_; }

    // Writes text (or bytes) to a file of this folder, making its folders.
    static void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::path p(name);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
    std::filesystem::path old_;
};
