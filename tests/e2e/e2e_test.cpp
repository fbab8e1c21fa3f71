// QuorvelGBA tests - the real binary against a fake toolchain, through a pipe and a terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string tool = QUORVELGBA_TOOL;
const std::string fakedrive = FAKE_DRIVE_C;

const std::string prompt = "Press any key to continue . . . ";

const std::string bannertext[] = {
    // Line 1 is the tool's own credit line.
    "Quorvel GBA - one-step GBA ROM builder, made by the QuorvelGBA developers.",
    "For this tool to work properly, your GBA Projects must all be organized in folders.",
    "The source file MUST be named 'main.c.'",
};
const std::string compiling = "The ROM source code is being checked. Please wait a moment...";
const std::string linking = "Making an .elf file from the .o file...";
const std::string imaging = "Making GBA ROM file from the .elf file...";
const std::string compiled = "No errors were found. In the process, an .O file was created.";
const std::string linked = "ELF Built! \x02";
const std::string imaged = "ROM Built! \x02";
const std::string nosource = "The main.c file doesn't exist. Compilation failed.";
const std::string sourceerrors = "Errors were found. The list is above.";
const std::string noobject = "The main.o file doesn't exist. Failed to make the main.elf file.";
const std::string objecterrors = "There are problems with main.o. Please fix your source code.";
const std::string noelf = "The main.elf file doesn't exist. Failed to make the main.elf file.";
const std::string fixed = "gbafix: main.gba header fixed";

const std::string goodsource = "int main(void) {\n  return 0;\n}\n";

// A fresh folder, removed again with everything in it.
struct tempfolder {
  fs::path path;
  tempfolder() {
    std::string pattern = (fs::temp_directory_path() / "quorvele2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~tempfolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

struct result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -signal
  double seconds = 0;
};

int statusof(int waited) {
  if (WIFEXITED(waited)) return WEXITSTATUS(waited);
  if (WIFSIGNALED(waited)) return -WTERMSIG(waited);
  return -1000;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Everything the child needs; nothing of the test's own environment leaks in.
std::vector<std::string> environment(const fs::path& drive, const std::string& locale) {
  return {"PATH=/usr/bin:/bin", "QUORVELGBA_DRIVE_C=" + drive.string(), "LC_ALL=" + locale,
          "TERM=xterm"};
}

[[noreturn]] void exectool(const fs::path& cwd, std::vector<std::string> args,
                           std::vector<std::string> env) {
  if (chdir(cwd.c_str()) != 0) _exit(126);
  args.insert(args.begin(), tool);
  execve(tool.c_str(), pointers(args).data(), pointers(env).data());
  _exit(127);
}

// Runs the tool with stdin from /dev/null and stdout and stderr each into a pipe.
result runpiped(const fs::path& cwd, const fs::path& drive,
                const std::vector<std::string>& args = {}) {
  result r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return r;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
    exectool(cwd, args, environment(drive, "C"));
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int pending = 2;
  while (pending > 0 && poll(fds, 2, 60000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --pending;
      }
    }
  }
  int waited = 0;
  waitpid(pid, &waited, 0);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = statusof(waited);
  return r;
}

bool rawmode(int master) {
  termios mode;
  return tcgetattr(master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

struct terminalrun {
  std::string screen;  // every byte the tool sent to the terminal
  int status = -1;
  int keys = 0;              // keys pressed, one per prompt
  bool restored = false;     // line editing and echo back on at the end
  double seconds = 0;
};

// Runs the tool on a terminal of its own and presses a key at each prompt, once the tool
// has put the terminal into single-key mode (a key typed earlier would be echoed).
terminalrun runterminal(const fs::path& cwd, const fs::path& drive, const std::string& locale,
                        char key = 'k') {
  terminalrun r;
  winsize size{24, 80, 0, 0};
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return r;
  }
  if (pid == 0) exectool(cwd, {}, environment(drive, locale));
  auto deadline = start + std::chrono::seconds(60);
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the tool did not finish; screen so far:\n" << r.screen;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // EIO: the tool and its children have all closed the terminal
      r.screen.append(buffer, static_cast<std::size_t>(got));
    }
    int prompts = 0;
    for (std::size_t at = r.screen.find(prompt); at != std::string::npos;
         at = r.screen.find(prompt, at + 1)) {
      ++prompts;
    }
    if (r.keys < prompts) {
      auto waitraw = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!rawmode(master) && std::chrono::steady_clock::now() < waitraw) usleep(1000);
      if (write(master, &key, 1) == 1) ++r.keys;
    }
  }
  int waited = 0;
  waitpid(pid, &waited, 0);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = statusof(waited);
  termios mode;
  r.restored = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  close(master);
  return r;
}

// The seven attributes, as escapes on the terminal.
const std::map<std::string, std::string> attributes = {
    {"0;93;43", "6E"}, {"0;94;40", "09"}, {"0;91;40", "0C"}, {"0;92;40", "0A"},
    {"0;96;40", "0B"}, {"0;95;40", "0D"}, {"0;95;45", "5D"},
};

// Reads a terminal's byte stream into lines, each as "<attribute>|<text>" with the
// attribute in force when the line began ("--" before any; "6E>0C" if it changed within
// the line), and "<title ...>" and "<clear>" for the other control sequences. The glyph
// U+263B counts as the byte 0x02 that a UTF-8 console shows that way.
std::vector<std::string> lines(const std::string& screen) {
  std::vector<std::string> out;
  std::string attribute = "--";
  std::string text, lineattribute;
  bool midline = false;
  auto control = [&](const std::string& token) {
    if (token != "<clear>" || out.empty() || out.back() != "<clear>" || midline) {
      out.push_back(token);
    }
  };
  auto begin = [&] {
    if (!midline) {
      lineattribute = attribute;
      midline = true;
    } else if (lineattribute.find('>') == std::string::npos && lineattribute != attribute) {
      lineattribute += ">" + attribute;
    }
  };
  for (std::size_t i = 0; i < screen.size(); ++i) {
    char c = screen[i];
    if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < screen.size() && !(screen[end] >= 0x40 && screen[end] <= 0x7e)) ++end;
      std::string params = screen.substr(i + 2, end - i - 2);
      if (end < screen.size() && screen[end] == 'm') {
        auto known = attributes.find(params);
        attribute = known != attributes.end() ? known->second : "?" + params;
      } else {
        control("<clear>");
      }
      i = end;
    } else if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == ']') {
      std::size_t end = screen.find('\a', i);
      if (end == std::string::npos) end = screen.size();
      std::string osc = screen.substr(i + 2, end - i - 2);
      control(osc.rfind("0;", 0) == 0 ? "<title " + osc.substr(2) + ">" : "<osc " + osc + ">");
      i = end;
    } else if (c == '\x1b') {
      control("<clear>");
      ++i;
    } else if (c == '\r') {
    } else if (c == '\n') {
      begin();
      out.push_back(lineattribute + "|" + text);
      text.clear();
      midline = false;
    } else {
      begin();
      text += c;
    }
  }
  if (midline) out.push_back(lineattribute + "|" + text + " (no line feed)");
  for (std::string& line : out) {
    for (std::size_t at; (at = line.find("\xE2\x98\xBB")) != std::string::npos;) {
      line.replace(at, 3, "\x02");
    }
  }
  return out;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void lay(const fs::path& folder, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    if (name.back() == '/') {
      fs::create_directories(folder / name);
    } else {
      std::ofstream(folder / name, std::ios::binary) << text;
    }
  }
}

// Each entry of the folder (and below), with the first line of each file or "<dir>".
std::map<std::string, std::string> survey(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      found[name] = "<dir>";
    } else {
      std::string text = contents(entry.path());
      found[name] = text.substr(0, text.find('\n'));
    }
  }
  return found;
}

std::string banner() {
  std::string text;
  for (const std::string& line : bannertext) text += line + "\n";
  return text + "\n\n\n\n";
}

// One row: a project folder, which toolchain it sees, and what the run must show.
struct pipecase {
  const char* name;
  std::map<std::string, std::string> folder;  // names ending in '/' are directories
  bool toolchain;                             // false: drive C holds no toolchain at all
  std::vector<std::string> args;
  std::string out;
  int status;
  std::vector<std::string> err;  // must appear in stderr, in this order
  std::map<std::string, std::string> after;
};

void PrintTo(const pipecase& c, std::ostream* out) { *out << c.name; }

const std::string success = banner() + compiling + "\n" + compiled + "\n\n" + linking + "\n" +
                            linked + "\n\n" + imaging + "\n" + imaged + "\n\n";

std::string failedstage(const std::string& announcement, const std::string& finding) {
  return announcement + "\n" + finding + "\n" + prompt + "\n";
}

std::vector<pipecase> pipecases() {
  return {
      // Old products of every kind go, whatever their name or case; sources, other files
      // and directories stay.
      {"success",
       {{"main.c", goodsource},
        {"a.o", "old object"},
        {"x.GBA", "old rom"},
        {"save.sav", "old save"},
        {"old.elf", "old elf"},
        {"main.gba", "old rom"},
        {"notes.txt", "keep me"},
        {"d.o/", ""},
        {"d.o/inner.o", "keep me"}},
       true,
       {},
       success + fixed + "\n" + prompt + "\n",
       0,
       {},
       {{"main.c", "int main(void) {"},
        {"notes.txt", "keep me"},
        {"d.o", "<dir>"},
        {"d.o/inner.o", "keep me"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
      // Without a source nothing is deleted: no build can follow.
      {"nosource",
       {{"old.gba", "old rom"}, {"old.sav", "old save"}, {"notes.txt", "keep me"}},
       true,
       {},
       banner() + failedstage(compiling, nosource) + failedstage(linking, noobject) +
           failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"gcc: main.c: No such file or directory", "gcc: main.o: No such file or directory",
        "objcopy: 'main.elf': No such file", "gbafix: cannot open main.gba"},
       {{"old.gba", "old rom"}, {"old.sav", "old save"}, {"notes.txt", "keep me"}}},
      // Products of an earlier run are gone before any stage looks for them.
      {"compileerrors",
       {{"main.c", "int main(void) {\n  FAKE_WARNING();\n  FAKE_ERROR;\n}\n"},
        {"main.o", "stale object"},
        {"main.elf", "stale elf"},
        {"main.gba", "stale rom"}},
       true,
       {},
       banner() + failedstage(compiling, sourceerrors) + failedstage(linking, noobject) +
           failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"main.c:2: warning: implicit declaration of function 'FAKE_WARNING'",
        "main.c:3: error: 'FAKE_ERROR' undeclared", "gcc: main.o: No such file or directory"},
       {{"main.c", "int main(void) {"}}},
      {"toolchainmissing",
       {{"main.c", goodsource}},
       false,
       {},
       banner() + failedstage(compiling, sourceerrors) + failedstage(linking, noobject) +
           failedstage(imaging, noelf) + prompt + "\n",
       1,
       {"'C:\\devkitadv\\bin\\gcc' is not recognized as an internal or external command, "
        "operable program or batch file.",
        "'C:\\devkitadv\\bin\\gcc' is not recognized as an internal or external command, "
        "operable program or batch file.",
        "'C:\\devkitadv\\bin\\objcopy' is not recognized as an internal or external command, "
        "operable program or batch file.",
        "'C:\\devkitadv\\tools\\gbafix' is not recognized as an internal or external command, "
        "operable program or batch file."},
       {{"main.c", "int main(void) {"}}},
      // All three stages pass and only the fix-up fails: the console looks like success
      // without the fix-up's line, and the exit status says failure.
      {"fixupfails",
       {{"main.c", "int main(void) {\n  return 0; /* FAKE_BADHEADER */\n}\n"}},
       true,
       {},
       success + prompt + "\n",
       1,
       {"gbafix: main.gba: bad header"},
       {{"main.c", "int main(void) {"},
        {"main.o", "fake object"},
        {"main.elf", "fake elf"},
        {"main.gba", "fake rom"}}},
  };
}

class piped : public testing::TestWithParam<pipecase> {};

TEST_P(piped, stdoutbytes) {
  const pipecase& c = GetParam();
  tempfolder project, nodrive;
  ASSERT_FALSE(project.path.empty());
  ASSERT_FALSE(nodrive.path.empty());
  lay(project.path, c.folder);

  result r = runpiped(project.path, c.toolchain ? fs::path(fakedrive) : nodrive.path, c.args);

  EXPECT_EQ(c.out, r.out);
  EXPECT_EQ(c.status, r.status);
  std::size_t from = 0;
  for (const std::string& message : c.err) {
    std::size_t at = r.err.find(message, from);
    EXPECT_NE(at, std::string::npos) << "missing from stderr, in order: " << message
                                     << "\nstderr:\n" << r.err;
    if (at != std::string::npos) from = at + message.size();
  }
  if (c.err.empty()) {
    EXPECT_EQ("", r.err);
  }
  EXPECT_EQ(c.after, survey(project.path));
  // The three stage waits happened.
  EXPECT_GE(r.seconds, 9.0);
}

INSTANTIATE_TEST_SUITE_P(runs, piped, testing::ValuesIn(pipecases()),
                         [](const testing::TestParamInfo<pipecase>& info) {
                           return std::string(info.param.name);
                         });

std::vector<std::string> banneron() {
  return {"<title QuorvelGBA v1.9c>", "<clear>", "6E|" + bannertext[0], "6E|" + bannertext[1],
          "6E|" + bannertext[2],      "6E|",     "6E|",
          "6E|",                      "6E|"};
}

std::vector<std::string> operator+(std::vector<std::string> a,
                                   const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every old product is there to delete, so nothing comes before the title.
TEST(terminal, successcolours) {
  tempfolder project;
  ASSERT_FALSE(project.path.empty());
  lay(project.path, {{"main.c", goodsource},
                     {"old.o", ""},
                     {"old.elf", ""},
                     {"old.gba", ""},
                     {"old.sav", ""}});

  terminalrun r = runterminal(project.path, fakedrive, "C.UTF-8");

  std::vector<std::string> expected =
      banneron() + std::vector<std::string>{
                       "09|" + compiling, "0A|" + compiled, "0A|",
                       "09|" + linking,   "0A|" + linked,   "0A|",
                       "09|" + imaging,   "0A|" + imaged,   "0A|",
                       // The fix-up prints in the colour the image stage left.
                       "0A|" + fixed,     "5D|" + prompt,   "<clear>"};
  EXPECT_EQ(expected, lines(r.screen));
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(1, r.keys);
  EXPECT_TRUE(r.restored);
  EXPECT_GE(r.seconds, 9.0);
}

// The compile passes with a warning, the link fails on the object, the image has no input;
// the toolchain's messages are drawn in the colour in force while each command runs.
TEST(terminal, failurecolours) {
  tempfolder project;
  ASSERT_FALSE(project.path.empty());
  lay(project.path,
      {{"main.c", "int main(void) {\n  FAKE_WARNING();\n  FAKE_UNDEFINED();\n}\n"}});

  terminalrun r = runterminal(project.path, fakedrive, "C");

  std::vector<std::string> screen = lines(r.screen);
  // Nothing matched the clean-up here, which may say so before the console is cleared.
  while (!screen.empty() && screen.front().rfind("--|Could Not Find ", 0) == 0) {
    screen.erase(screen.begin());
  }
  std::vector<std::string> expected =
      banneron() +
      std::vector<std::string>{
          "09|" + compiling,
          "0C|main.c:2: warning: implicit declaration of function 'FAKE_WARNING'",
          "0A|" + compiled,
          "0A|",
          "09|" + linking,
          "0C|main.o: In function 'main':",
          "0C|main.o(.text+0x10): undefined reference to 'FAKE_UNDEFINED'",
          "0B|" + objecterrors,
          "0D|" + prompt,
          "09|" + imaging,
          "0C|objcopy: 'main.elf': No such file",
          "0B|" + noelf,
          "0D|" + prompt,
          "0D|gbafix: cannot open main.gba",
          "5D|" + prompt,
          "<clear>"};
  EXPECT_EQ(expected, screen);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(3, r.keys);
  EXPECT_TRUE(r.restored);
}

// Ctrl-C at a prompt ends the run as it would on a console, and the terminal gets its line
// editing and echo back first.
TEST(terminal, interruptatpromptrestoresterminal) {
  tempfolder project;
  ASSERT_FALSE(project.path.empty());

  terminalrun r = runterminal(project.path, fakedrive, "C", '\x03');

  EXPECT_EQ(-SIGINT, r.status);
  EXPECT_EQ(1, r.keys);
  EXPECT_TRUE(r.restored);
  // Nothing after the first diagnosis' prompt: the link stage never starts.
  EXPECT_EQ(std::string::npos, r.screen.find(linking)) << r.screen;
}

}  // namespace
