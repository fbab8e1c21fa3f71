// QuorvelGBA tests - where two compiles of one source differ: the sections of two ELF
// objects, and the functions of two assembly listings.
#pragma once

#include <string>
#include <vector>

namespace torture {

/// The names of the sections of two ELF32 objects (the files' bytes) that differ in type,
/// flags, size or contents, or that only one has; empty when every section is the same.
/// Sets `error` when either is not an ELF32 object.
std::vector<std::string> differentsections(const std::string& a, const std::string& b,
                                           std::string& error);

/// The functions of two assembly listings of one source (gcc -S) whose code differs, or
/// that only one has, with local labels (.L...) numbered afresh in each function, so that
/// a change in one function does not show in the next; "<data>" when what lies outside the
/// functions differs.
std::vector<std::string> differentfunctions(const std::string& a, const std::string& b);

}  // namespace torture
