/*
 * Holds the configurator's option table and builds the help text from that same table, so the
 * options the program accepts and the options its help lists cannot drift apart.
 */
#include "Struttor_Options.h"

#include "Workspace.h"

namespace {

const Option_Spec Table[] = {
    {"--workspace", nullptr, "DIR", "keep MASTER, PROJECTS, LANGUAGE and Struttor.xml in DIR"},
    {"--version", nullptr, nullptr, "print the program's name and version, then end"},
    {"--help", "-h", nullptr, "print this help, then end"},
};

} // namespace

std::span<const Option_Spec> Struttor_Option_Table()
{
    return Table;
}

std::string Struttor_Usage()
{
    // The option lines come from the rows of Table, and the text on workspace places closes the
    // help.
    return "Usage: Struttor [OPTION]...\n"
           "The configurator of the DU20958 CAN / Modbus Master converter: edits configurations,\n"
           "compiles them into device images and starts the update tool.\n\n"
           "Options:\n"
           + Options_Help(Table)
           + "\n" + Workspace_Places_Help;
}
