#include "common/log.h"

#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A log may be a pipe: with a reader it takes the lines, and without one the lines are
// lost instead of holding the program at the open.
TEST(Log_File, APipeWithOrWithoutAReader) {
    Test_Dir dir;
    ASSERT_EQ(mkfifo("Game.log", 0600), 0);
    for (bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader" : "no reader");
        const int in = reader ? open("Game.log", O_RDONLY | O_NONBLOCK) : -1;
        std::future<void> writes = std::async(std::launch::async, [] {
            Log_File_Start("Game.log", "header");
            Log_File_Write("Game.log", "line");
        });
        const bool returned =
            writes.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A writer held at the open goes on once the pipe has a reader: the test ends.
        while (writes.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            const int drain = open("Game.log", O_RDONLY | O_NONBLOCK);
            usleep(20000);
            close(drain);
        }
        EXPECT_TRUE(returned);
        if (!reader) continue;
        char got[64] = {};
        EXPECT_EQ(read(in, got, sizeof got - 1), 12);
        EXPECT_STREQ(got, "header\nline\n");
        close(in);
    }
}

} // namespace
