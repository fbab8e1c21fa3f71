// QuorvelGBA project - the two things a run settles before it builds, where the toolchain
// is and that this project folder is its own for the run, and the emulator started after.
//
// Each platform has one file per job: toolchain-posix.cpp / toolchain-win32.cpp find the
// toolchain, folderlock-posix.cpp / folderlock-win32.cpp hold the folder,
// emulator-posix.cpp / emulator-win32.cpp start the emulator.
#pragma once

/// Finds the toolchain the stage commands name by drive paths, from where the running
/// program is installed; `argv0` is the name it was started by (may be null), for systems
/// that cannot tell otherwise. The toolchain is there when devkitadv's bin\gcc is. Returns
/// false, having said why on standard error in a line naming the folder (on Windows with
/// a line on how devkitadv must be laid out), when it cannot be found: then no command may
/// run, and nothing is deleted.
bool findtoolchain(const char* argv0);

/// Holds the current folder for this run until the process ends, so that two runs in one
/// folder never delete each other's files. While another run holds it, says so on
/// standard error in one line and waits until it is free. Where it cannot be held (a folder
/// that may be written but not listed), says so in one line and the run goes on without.
/// Once held, on POSIX, the hidden temporaries that drive C's programs left there when a
/// run was killed outright are removed (see leftovers.h).
void lockfolder();

/// Starts an emulator on the ROM image `rom`, a file of the current folder, and returns at
/// once: the emulator is not waited for, holds nothing of this run (not its hold on the
/// folder, nor its console) and outlives the tool. QUORVELGBA_EMULATOR names the program when
/// set; otherwise the platform's own choice is taken. Returns false, having said why on
/// standard error in one line, when none can be started.
bool startemulator(const char* rom);
