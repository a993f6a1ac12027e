/*
 * Hands the command-line arguments, without the program's name, to WinMain.
 */
#include "platform/shell/Program.h"

int main(int argc, char** argv) {
    return kv::WinMain({argv + 1, argv + argc});
}
