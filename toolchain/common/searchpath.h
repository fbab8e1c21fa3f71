// QuorvelGBA toolchain - finding a command as a POSIX shell does, with or without PATH.
#pragma once

#include <string>

/// Sets PATH to the shell's default search path when it is unset or empty (it then names no
/// folder), so that this process and every program it runs find Debian's cross tools in a
/// clean environment (`env -i`).
void defaultsearchpath();

/// Where the shell would find the command `name`: `name` itself when it names a folder,
/// else the first runnable regular file of that name in PATH's folders (an empty one is the
/// current folder). Empty when there is none.
std::string findcommand(const std::string& name);
