/*
 * Hands the arguments after the program's name (argv from index 1) to Program_Arguments.
 */
#include "Update_Args.h"

std::vector<std::string> Tool_Arguments(int argc, char** argv)
{
    return Program_Arguments(argc, argv, 1);
}
