#pragma once
// The configurator's command line: options only, read before any window exists.
#include "Program_Options.h"

#include <span>
#include <string>

std::span<const Option_Spec> Struttor_Option_Table();

// The --help text.
std::string Struttor_Usage();
