#pragma once
// Struttor.xml in the settings folder: the active configuration, the update window's last
// choices, the language and the four options, kept between runs.
#include "Program_State.h"

#include <string>

// Sets the nine remembered values, each to its default when its element is missing or odd.
// A file that is missing or not well-formed XML gives all defaults.
void Read_Settings(const std::string& path, Program_State& state);

// The settings document as written: no declaration, no whitespace between elements.
std::string Settings_Document(const Program_State& state);

// Replaces the file atomically; throws std::runtime_error naming the path on failure.
void Save_Setting(const std::string& path, const Program_State& state);
