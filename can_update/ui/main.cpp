// CAN_20958_Update: batch mode is decided here, before any window exists, so that a
// production line can run it without a display.
#include "Batch_Run.h"
#include "Update_Args.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--batch") == 0)
        return Run_Batch(Program_Arguments(argc, argv, 2), std::cout, std::cerr);
    std::cerr << "CAN_20958_Update: only --batch is available in this build.\n";
    return 2;
}
