#pragma once
// struttorc compile [--strict] DIR: builds DIR/bin/bank_PG.bin and bank_Polls.bin from the
// configuration folder DIR. argv holds the arguments after the sub-command's name.
int Cmd_Compile(int argc, char** argv);
