// A display for start-up to present its loading screen on, in an empty working folder.
#pragma once

#include "display/display.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

struct Startup_Test : ::testing::Test {
    Test_Dir dir;
    HWND window = nullptr;

    // An ASSERT in this helper returns from the helper alone, so the test body still runs on after
    // a failed open.
    void Open_Display(int w, int h) {
        window = Test_Window_Open("Startup test", w, h);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(DD_Init(window, w, h), DD_OK);
    }
    // The display is released only when a window was opened.
    void TearDown() override {
        if (window) {
            DD_Release();
            DestroyWindow(window);
        }
    }

    // getline drops each line ending, so whether the log ends in a newline has to be checked on
    // the raw text.
    static std::vector<std::string> Log_Lines() {
        std::vector<std::string> lines;
        std::istringstream in(Test_Dir::Read("Game.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};
