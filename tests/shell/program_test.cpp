// The real program under SDL's dummy video driver.
#include "tests/startup/startup_data.h"
#include "tests/support/child_program.h"
#include "tests/support/not_plain.h"
#include "tests/support/test_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int Count_Saved_Frames() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().extension() == ".bmp") n++;
    return n;
}

TEST(Program, PresentsFramesAndEndsCleanlyOnSigterm) {
    Test_Dir dir;
    Test_Dir::Write("System.ini", "Width = 64;\nHeight = 48;\n");
    ASSERT_EQ(Startup_Data_Write(), 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy driver writes every presented frame as a picture.
        setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
        Child_Exec(QV_GAME_BINARY);
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Count_Saved_Frames() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(Count_Saved_Frames(), 2);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string log = Test_Dir::Read("DirectX.log");
    EXPECT_EQ(log.rfind("__________Direct Draw - Log__________\nDebug - mode Inactive\n", 0), 0u);
    EXPECT_NE(log.find("CreateSurface(&ddsd, &lpDDSTwo, NULL);\n    OK\n"), std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 17);
}

// A start-up that cannot finish ends the program with status 1 and one line that names
// the step and points to the log.
TEST(Program, AFailedStartUpSaysWhereAndExitsOne) {
    Test_Dir dir;
    Test_Dir::Write("System.ini", "Width = 64;\nHeight = 48;\n");
    ASSERT_EQ(Startup_Data_Write(), 1);
    ASSERT_TRUE(std::filesystem::remove("Menu.ini"));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!freopen("err.txt", "w", stderr)) _exit(126);
        Child_Exec(QV_GAME_BINARY);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string err = Test_Dir::Read("err.txt");
    EXPECT_EQ(err, "Quarrow & Vorda: start-up failed at Menu \"Menu.ini\"; see \"Game.log\"\n");
    std::string log = Test_Dir::Read("Game.log");
    EXPECT_NE(log.rfind("    - Menu\n"), std::string::npos) << log;
}

// Starts the game in the working folder, with stderr to "err.txt".
pid_t Start_Game() {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!freopen("err.txt", "w", stderr)) _exit(126);
        Child_Exec(QV_GAME_BINARY);
        _exit(127);
    }
    return pid;
}

// Waits for the game to end, calling tick meanwhile; kills it past a generous deadline,
// so that a game that hangs fails the test rather than holding it.
int Wait_For_Game(pid_t pid, void (*tick)() = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end by itself";
            return -1;
        }
        if (tick) tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

// A definition file of absurd size is refused at once: start-up fails at its step.
TEST(Program, AHugeSparseDefinitionFileFailsStartUpAtOnce) {
    Test_Dir dir;
    Test_Dir::Write("System.ini", "Width = 64;\nHeight = 48;\n");
    ASSERT_EQ(Startup_Data_Write(), 1);
    std::filesystem::resize_file("Particles.ini", uintmax_t(1) << 40);
    const pid_t pid = Start_Game();
    ASSERT_GE(pid, 0);
    const int status = Wait_For_Game(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string log = Test_Dir::Read("Game.log");
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1), "    - Particle systems\n") << log;
}

// A device or a pipe as "Particles.ini" fails start-up at its step at once, as a missing
// file does: the game ends by itself.
TEST(Program, NoPlainDefinitionFileFailsStartUpAtOnce) {
    for (Not_Plain kind : {NOT_PLAIN_DEVICE, NOT_PLAIN_PIPE}) {
        SCOPED_TRACE(Not_Plain_Name(kind));
        Test_Dir dir;
        Test_Dir::Write("System.ini", "Width = 64;\nHeight = 48;\n");
        ASSERT_EQ(Startup_Data_Write(), 1);
        ASSERT_TRUE(Not_Plain_Make("Particles.ini", kind));
        const pid_t pid = Start_Game();
        ASSERT_GE(pid, 0);
        const int status = Wait_For_Game(pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(Test_Dir::Read("err.txt"), "Quarrow & Vorda: start-up failed at Particle systems "
                                             "\"Particles.ini\"; see \"Game.log\"\n");
    }
}

// SIGTERM while start-up is held in opening its log, a pipe that no one reads yet: the game
// ends before start-up is done, as it ends from the message loop.
TEST(Program, SigtermDuringStartUpEndsTheGame) {
    Test_Dir dir;
    Test_Dir::Write("System.ini", "Width = 64;\nHeight = 48;\n");
    ASSERT_EQ(Startup_Data_Write(), 1);
    // The log is a pipe with a reader that reads nothing yet, already full: start-up waits
    // in its first line until the pipe is read.
    ASSERT_EQ(mkfifo("Game.log", 0600), 0);
    static int log;
    log = open("Game.log", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(log, 0);
    const int fill = open("Game.log", O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fill, 0);
    fcntl(fill, F_SETPIPE_SZ, 4096);
    const std::string filler(4096, '\n');
    while (write(fill, filler.data(), filler.size()) > 0) {}
    close(fill);
    const pid_t pid = Start_Game();
    ASSERT_GE(pid, 0);
    // The display is set up (and the game hears SIGTERM) before start-up opens its log.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Test_Dir::Read("DirectX.log").find("lpDDSTwo") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    // The log's pipe is read from now on, which lets start-up go on.
    static std::string text;
    text.clear();
    const auto Drain = [] {
        char buffer[4096];
        for (ssize_t n; (n = read(log, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    };
    const int status = Wait_For_Game(pid, Drain);
    Drain();
    close(log);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Test_Dir::Read("err.txt"), "");
    EXPECT_NE(text.find("Game_Init();"), std::string::npos) << text;
    EXPECT_EQ(text.find("=== Initialized"), std::string::npos) << text;
    // The display released as on every way out through the window's close.
    const std::string dx = Test_Dir::Read("DirectX.log");
    EXPECT_EQ(std::count(dx.begin(), dx.end(), '\n'), 17) << dx;
}

} // namespace
