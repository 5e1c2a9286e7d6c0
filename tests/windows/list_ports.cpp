// Prints the entries of the port lists, one a line: the name, what the list shows and what the
// port is remembered by, separated by tabs; for the tests that map COM ports under wine.
#include "Ports.h"

#include <iostream>

int main()
{
    for (const Port_Entry& port : List_Ports())
        std::cout << port.name << '\t' << port.display << '\t' << port.stable << '\n';
    return 0;
}
