// linkreport - what a link's search of the project's own sources reads from text: the
// symbols ld misses, whether a file names one, what an assembly source defines, and which
// folders beside a project hold its data.
#pragma once

#include <set>
#include <string>
#include <vector>

/// Every symbol the linker's `messages` report an undefined reference to, from any file,
/// in the order it first reports them.
std::vector<std::string> missingsymbols(const std::string& messages);

/// Whether `text` holds `name` as a whole identifier (not inside a longer one).
bool mentions(const std::string& text, const std::string& name);

/// The labels (`name:`) and the names made global (`.global`, `.globl`) of an assembly
/// source, comments (`@`, `//`, `/* */`) passed over.
std::set<std::string> asmdefinitions(const std::string& text);

/// Whether a folder of this name, beside a project's own, is where projects keep their
/// data and graphics (resources, data, gfx...), compared without case.
bool datafolder(const std::string& name);
