/*
 * Runs WinMain with null instance handles and an empty command line.
 */
#include "platform/win32.h"
#include "shell/shell.h"

int main() {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
}
