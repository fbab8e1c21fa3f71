// QuorvelGBA tests - the tool's fixed texts, byte for byte as it writes and runs them.
//
// The one place the tests take them from; the shell tests source them from messages.sh,
// which messagesh.cpp writes from this file. They are written out here, not read from the
// tool's own tables, so that every test compares the tool with what it must say.
#pragma once

#include <string>

namespace tooltext {

/// What --version writes.
inline const std::string version = "QuorvelGBA 1.9c\n";

/// The window title.
inline const std::string title = "QuorvelGBA v1.9c";

/// The banner's three lines; the first is the tool's own credit line.
inline const std::string banner[] = {
    "Quorvel GBA - one-step GBA ROM builder, made by the QuorvelGBA developers.",
    "For this tool to work properly, your GBA Projects must all be organized in folders.",
    "The source file MUST be named 'main.c.'",
};

/// The clean-up commands, in order, when there is a main.c to build.
inline const std::string cleanup[] = {"del *.gba>nul", "del *.o>nul", "del *.elf>nul",
                                      "del *.sav>nul"};
/// The clean-up without a main.c: only the inputs of the link and ROM-image stages.
inline const std::string stalecleanup[] = {"del main.o>nul", "del main.elf>nul"};

/// The compile stage: announcement, command, success line, findings of its diagnosis.
inline const std::string compiling =
    "The ROM source code is being checked. Please wait a moment...";
inline const std::string compile = "C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c";
inline const std::string compiled = "No errors were found. In the process, an .O file was created.";
inline const std::string nosource = "The main.c file doesn't exist. Compilation failed.";
inline const std::string sourceerrors = "Errors were found. The list is above.";

/// The line after nosource where the folder holds other C sources, `names` as a sentence
/// lists them ("a.c and b.c"): the name is wrong.
inline std::string othersources(const std::string& names) {
  return "this folder has " + names + ": the source file must be named main.c";
}
/// The same where it holds no C source but C++ sources.
inline std::string cppsources(const std::string& names) {
  return "this folder has " + names + ": the tool builds C, from main.c";
}
/// The same where it holds neither but `folder` ("mygame/") holds a main.c.
inline std::string projectinside(const std::string& folder) {
  return folder + " here has a main.c: run the tool in that folder";
}
/// The same where several folders do, `folders` as a sentence lists them.
inline std::string projectsinside(const std::string& folders) {
  return folders + " here each have a main.c: run the tool in one of those folders";
}

/// The link stage.
inline const std::string linking = "Making an .elf file from the .o file...";
inline const std::string link =
    "C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o "
    "C:\\devkitadv\\lib\\gcc-lib\\arm-agb-elf\\3.2.2\\include\\gba_multiboot.o";
inline const std::string linked = "ELF Built! \x02";
inline const std::string noobject =
    "The main.o file doesn't exist. Failed to make the main.elf file.";
inline const std::string objecterrors =
    "There are problems with main.o. Please fix your source code.";

/// The ROM-image stage.
inline const std::string imaging = "Making GBA ROM file from the .elf file...";
inline const std::string image = "C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba";
inline const std::string imaged = "ROM Built! \x02";
inline const std::string noelf =
    "The main.elf file doesn't exist. Failed to make the main.gba file.";
inline const std::string elferrors =
    "There are problems with main.elf. Please fix your source code.";

/// The header fix-up command.
inline const std::string fixup = "C:\\devkitadv\\tools\\gbafix main.gba";
/// What is written in its place where no main.c was there to build but a main.gba is.
inline const std::string fixupskipped =
    "Nothing was built from main.c, so gbafix did not run: main.gba is left as it is.";

/// How the warning before the compile's announcement ends, after the names of the case
/// variants of main.c beside it: of one, and of more.
inline const std::string casevariant = " is here too: Windows would take the two for one file";
inline const std::string casevariants = " are here too: Windows would take them all for one file";

/// cmd's key prompt, as pause writes it before the key.
inline const std::string prompt = "Press any key to continue . . . ";

/// cmd's reply, on stderr, to a command that names no program it finds.
inline std::string notrecognized(const std::string& command) {
  return "'" + command +
         "' is not recognized as an internal or external command, operable program or batch "
         "file.";
}

/// del's reply for a read-only file, on the line after the file's full path.
inline const std::string accessdenied = "Access is denied.";

/// How del's reply begins when nothing matches; the pattern's full path follows.
inline const std::string couldnotfind = "Could Not Find ";

/// The line on stderr of a run that waits for another run in its folder.
inline const std::string waiting =
    "QuorvelGBA: another run is building in this folder; waiting for it to finish\n";

/// The line on stderr of a run that cannot hold its folder: `call` failed for `reason`.
inline std::string unheld(const std::string& call, const std::string& reason) {
  return "QuorvelGBA: cannot hold this folder for this run (" + call + ": " + reason +
         "); building without it, so another run started here meanwhile will not wait for "
         "this one\n";
}

/// How the complaint begins where the tool cannot tell where it is installed.
inline const std::string lost = "QuorvelGBA: cannot tell where this program is installed";

/// The complaint where drive C's folder `devkit` (its devkitadv) holds no `compiler`
/// (bin\gcc.exe on Windows).
inline std::string notoolchain(const std::string& devkit, const std::string& compiler = "bin/gcc") {
  return "QuorvelGBA: the toolchain is missing: no " + compiler + " in " + devkit + "\n";
}

/// The same where drive C was looked for beside the program: it names the setting too.
inline std::string notoolchainbeside(const std::string& devkit) {
  return "QuorvelGBA: the toolchain is missing: no bin/gcc in " + devkit +
         "; QUORVELGBA_DRIVE_C names another drive C by its full path\n";
}

/// The Windows build's line after its complaint that C:\devkitadv holds no bin\gcc.exe.
inline const std::string devkitlayout =
    "QuorvelGBA builds with Devkit Advance (devkitadv), the GBA toolchain, which must be "
    "unpacked so that C:\\devkitadv\\bin\\gcc.exe exists (README.txt beside quorvelgba.exe "
    "says more).";

/// How the complaint begins where --run finds no emulator at all.
inline const std::string noemulator = "QuorvelGBA: no emulator to start main.gba in: ";
/// The whole of it on Windows, where no program is set to open .gba files.
inline const std::string noassociation =
    noemulator +
    "no program is set to open .gba files; choose one for them, or set QUORVELGBA_EMULATOR "
    "to the emulator's program\n";

/// How the complaint begins where the emulator that QUORVELGBA_EMULATOR names, `setting`,
/// cannot start; the reason follows.
inline std::string namedemulator(const std::string& setting) {
  return "QuorvelGBA: cannot start the emulator '" + setting + "' that QUORVELGBA_EMULATOR names";
}

/// The complaint about a QUORVELGBA_DRIVE_C that is not an absolute path.
inline std::string relativedrivec(const std::string& setting) {
  return "QuorvelGBA: QUORVELGBA_DRIVE_C must name its folder from /, not '" + setting +
         "', which would be a folder inside each project\n";
}

/// The reply to a wrong argument: `kind` is "unknown" or "unexpected".
inline std::string wrongargument(const std::string& kind, const std::string& argument) {
  return "QuorvelGBA: " + kind + " argument '" + argument + "'; see quorvelgba --help\n";
}

}  // namespace tooltext
