// Menus read from a "Menu.ini" written by our writer, in an empty working folder.
#pragma once

#include "assets/menu/menu_ini.h"
#include "game/menu.h"
#include "images/screen.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

// Fields not given here keep their Menu_Ini_Table defaults.
inline Menu_Ini_Table Ini_Table(const std::string& title, std::vector<Menu_Ini_Item> items,
                                const std::string& bkgnd = "none.tga") {
    Menu_Ini_Table t;
    t.title = title;
    t.items = std::move(items);
    t.bkgnd = bkgnd;
    return t;
}

struct Menu_Test : ::testing::Test {
    Test_Dir dir;

    // Set before any Load, because reading turns the percent offsets into pixels of this size.
    void SetUp() override {
        Screen.nWidth = 640;
        Screen.nHeight = 480;
    }
    // Frees the global Menu so that no table outlives its test.
    void TearDown() override { Menu_Free(); }

    // Returns what Menu_Init returns: 1 when the file is read, 0 when it is refused.
    static int Load(const Menu_Ini& menu) {
        Menu_Ini_Write("Menu.ini", menu);
        return Menu_Init("Menu.ini");
    }
};
