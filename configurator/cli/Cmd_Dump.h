#pragma once
// struttorc dump [--json] FILE...: decodes device images. argv holds the arguments after
// the sub-command's name.
int Cmd_Dump(int argc, char** argv);
