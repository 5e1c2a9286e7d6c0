/*
 * On POSIX, standard output counts as a terminal exactly when isatty reports so.
 */
#include "Terminal.h"

#include <unistd.h>

bool Standard_Output_Is_Terminal() { return ::isatty(STDOUT_FILENO) == 1; }
