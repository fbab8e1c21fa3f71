// linkreport - the names a C source file defines at file scope: its functions and its
// global variables, found by a light reading of the text, without preprocessing it.
#pragma once

#include <set>
#include <string>

/// The functions with a body and the variables (with or without an initialiser, static or
/// not) that `source` defines at file scope. Comments, string and character literals and
/// preprocessor lines are passed over; a prototype, an extern declaration without an
/// initialiser, a typedef, a struct, union or enum tag, an enumerator and a name used in an
/// initialiser or inside a function body are not definitions. Old-style (K&R) parameter
/// declarations and definitions made by macros are not recognised.
std::set<std::string> filescopedefinitions(const std::string& source);
