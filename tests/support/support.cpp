// QuorvelGBA tests - the support library: temporary folders, files, processes, terminals.
#include "support/support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {

tempfolder::tempfolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

tempfolder::~tempfolder() {
  std::error_code failed;
  fs::remove_all(path_, failed);
  if (!failed) return;
  // A test may leave folders without write or search permission: give them back, then retry.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

workingfolder::workingfolder(const fs::path& folder) : previous_(fs::current_path()) {
  fs::current_path(folder);
}

workingfolder::~workingfolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<unsigned char> readbytes(const fs::path& path) {
  std::string text = readfile(path);
  return {text.begin(), text.end()};
}

void writefile(const fs::path& path, const std::string& data, bool executable) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

void writefile(const fs::path& path, const std::vector<unsigned char>& data) {
  writefile(path, std::string(data.begin(), data.end()));
}

void lay(const fs::path& folder, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    if (name.back() == '/') {
      fs::create_directories(folder / name);
    } else {
      writefile(folder / name, text);
    }
  }
}

std::map<std::string, std::string> survey(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      found[name] = "<dir>";
    } else {
      std::string text = readfile(entry.path());
      found[name] = text.substr(0, text.find('\n'));
    }
  }
  return found;
}

std::vector<unsigned char> randombytes(std::size_t size, unsigned int seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> data(size);
  for (auto& b : data) b = static_cast<unsigned char>(random());
  return data;
}

std::string shellquote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string capture(int fd, const std::function<void()>& action) {
  tempfolder folder("quorvelgba-capture");
  fs::path name = folder / "captured";
  std::fflush(nullptr);
  int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) throw std::runtime_error("open " + name.string() + ": " + std::strerror(errno));
  int saved = dup(fd);
  dup2(file, fd);
  close(file);
  action();
  std::fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  return readfile(name);
}

std::vector<std::string> cleanenvironment(const std::vector<std::string>& extra,
                                          const std::string& locale) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale, "TERM=xterm"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

const fs::path& toolpath() {
  static const fs::path tool = QUORVELGBA_TOOL;
  return tool;
}

command toolcommand(const fs::path& cwd, const fs::path& drive,
                    const std::vector<std::string>& args, const std::string& locale) {
  command c;
  c.argv.push_back(toolpath().string());
  c.argv.insert(c.argv.end(), args.begin(), args.end());
  c.cwd = cwd;
  c.env = cleanenvironment({"QUORVELGBA_DRIVE_C=" + drive.string()}, locale);
  return c;
}

int statusof(int waited) {
  if (WIFEXITED(waited)) return WEXITSTATUS(waited);
  if (WIFSIGNALED(waited)) return -WTERMSIG(waited);
  return -1000;
}

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In the child, after fork: runs the command or ends with 126 (no such folder) or 127.
[[noreturn]] void execute(command c) {
  if (!c.cwd.empty() && chdir(c.cwd.c_str()) != 0) _exit(126);
  // The child does not inherit the test's ignored signals.
  signal(SIGPIPE, SIG_DFL);
  std::vector<char*> argv = pointers(c.argv);
  std::vector<char*> env = pointers(c.env);
  // execvp searches the PATH of the new environment.
  environ = env.data();
  execvp(argv[0], argv.data());
  _exit(127);
}

int reap(pid_t pid) {
  int waited = 0;
  while (waitpid(pid, &waited, 0) < 0 && errno == EINTR) {
  }
  return statusof(waited);
}

std::string describe(const command& c) {
  std::string text;
  for (const std::string& word : c.argv) text += (text.empty() ? "" : " ") + shellquote(word);
  return text;
}

}  // namespace

result runpiped(const command& c) {
  result r;
  if (c.argv.empty()) {
    ADD_FAILURE() << "runpiped: no program";
    return r;
  }
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return r;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return r;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(c.mergeerr ? out[1] : err[1], STDERR_FILENO);
    for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
    execute(c);
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int pending = 2;
  auto deadline = start + c.timeout;
  while (pending > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << describe(c) << ": did not finish within " << c.timeout.count()
                    << " s; stdout so far:\n" << r.out << "\nstderr so far:\n" << r.err;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --pending;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  r.status = reap(pid);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

namespace {

bool rawmode(int master) {
  termios mode;
  return tcgetattr(master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

}  // namespace

terminalrun runterminal(const command& c, const std::string& prompt, char key) {
  terminalrun r;
  if (c.argv.empty()) {
    ADD_FAILURE() << "runterminal: no program";
    return r;
  }
  winsize size{24, 80, 0, 0};
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return r;
  }
  if (pid == 0) execute(c);
  auto deadline = start + c.timeout;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << describe(c) << ": did not finish; screen so far:\n" << r.screen;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // EIO: the program and its children have all closed the terminal
      r.screen.append(buffer, static_cast<std::size_t>(got));
    }
    if (prompt.empty()) continue;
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
  r.status = reap(pid);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  termios mode;
  r.restored = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  close(master);
  return r;
}

namespace {

// The seven attributes the tool uses, as the escapes that draw them.
const std::map<std::string, std::string> attributes = {
    {"0;93;43", "6E"}, {"0;94;40", "09"}, {"0;91;40", "0C"}, {"0;92;40", "0A"},
    {"0;96;40", "0B"}, {"0;95;40", "0D"}, {"0;95;45", "5D"},
};

}  // namespace

std::vector<std::string> screenlines(const std::string& screen) {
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

}  // namespace testsupport
