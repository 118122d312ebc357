/*
 * Passes the arguments after the program name to dispatch and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "command_dispatch.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return spirotool::dispatch(args, std::cout, std::cerr);
}
