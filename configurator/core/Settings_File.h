#pragma once
// Struttor.xml in the settings folder: the active configuration, the update window's last
// choices (the port among them, once one was chosen), the language and the four options, kept
// between runs.
#include "Program_State.h"

#include <optional>
#include <string>

// Sets the remembered values, each to its default when its element is missing or odd.
// A file that is not well-formed XML gives all defaults; so does one that cannot be read
// (missing, not a regular file, too large), and the result then says why it was skipped.
std::optional<std::string> Read_Settings(const std::string& path, Program_State& state);

// The settings document as written: no declaration, no whitespace between elements.
std::string Settings_Document(const Program_State& state);

// Replaces the file atomically; throws std::runtime_error naming the path on failure,
// also when the file is read-only (no owner write permission), which is left as it is.
void Save_Setting(const std::string& path, const Program_State& state);
