#include "common/log.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The file under its own name, not looked up without regard to case like the data: the
// game names its logs itself. Opened without waiting, so that a pipe without a reader
// fails here instead of holding the program; writes wait again as usual.
void Put_Line(const char* name, int flags, const char* mode, const char* text) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | flags, 0666);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    if (!file) {
        close(fd);
        return;
    }
    fprintf(file, "%s\n", text);
    fclose(file);
}

} // namespace

void Log_File_Start(const char* name, const char* line) {
    Put_Line(name, O_TRUNC, "w", line);
}

void Log_File_Write(const char* name, const char* text) {
    Put_Line(name, O_APPEND, "a", text);
}
