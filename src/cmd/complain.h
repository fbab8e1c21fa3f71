// QuorvelGBA cmd - what the interpreter itself says on standard error.
#pragma once

#include <string>

/// Writes one line of the interpreter's own on standard error, its control bytes shown as
/// visible escapes.
void complain(const std::string& text);

/// cmd's reply to a command that names no program it can find: says so on standard error
/// and returns cmd's status for it, 9009.
int notrecognized(const std::string& command);
