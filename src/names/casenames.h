// QuorvelGBA names - a name looked up as Windows looks it up, without regard to case.
#pragma once

#include <string>
#include <vector>

/// The names in `folder` ("" for the current one) that are `name` as Windows compares names
/// (samename: ASCII letters without case), `name` itself included if it is there, in byte
/// order; "." and ".." are never among them. Empty when the folder cannot be read.
std::vector<std::string> casenames(const std::string& folder, const std::string& name);
