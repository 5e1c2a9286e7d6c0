#include "Terminal.h"

#include <cstdio>
#include <io.h>

bool Standard_Output_Is_Terminal() { return _isatty(_fileno(stdout)) != 0; }
