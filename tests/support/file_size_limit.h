// Files may not grow past a size while this lives, as on a disk that fills up: a write
// beyond it fails (the signal the system would send is ignored meanwhile).
#pragma once

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &before_) != 0) abort();
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        handler_ = signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) abort();
    }
    ~File_Size_Limit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int) = nullptr;
};
