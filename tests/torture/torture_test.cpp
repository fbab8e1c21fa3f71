// QuorvelGBA tests - GCC's c-torture "execute" suite through the GBA toolchain: each test
// that applies to the GBA compiles at the tool's flags to the same object with the compiler
// plugin as without it, but for the listed functions that the plugin is there to change;
// each runs in mGBA to the same end both ways (a program from identical objects runs
// once), and that end is a pass.
//
// What applies: a test's own directives, read as GCC's scripts read them for an
// arm-none-eabi target (directives.cpp says what the GBA offers), and beyondthegba below.
//
// QUORVELGBA_TORTURE_LIST=1 prints every function that differs as a row for the list below
// (ctest -L torture -V shows them), to bring the list up to date after a change to the
// plugin's rules; a listed function that no longer differs fails its shard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "directives.h"
#include "objectdiff.h"
#include "support/support.h"
#include "toolchaintest.h"

namespace {

using namespace testsupport;
using namespace toolchaintest;
using torture::plan;

// The suite's "execute" folder, unpacked from Debian's gcc-12-source by the build.
const fs::path suite = QUORVELGBA_TORTURE_SUITE;
const fs::path programend = QUORVELGBA_TORTURE_PROGRAMEND;

// The tests run as this many ctest tests, each every shards-th source, side by side.
constexpr int shards = 8;
// A torture program that has not ended after 10 seconds of GBA time has hung.
constexpr unsigned framelimit = 600;
// The fewest tests a shard may count as applicable, and as passed.
constexpr int minimumapplicable = 200;

// A function whose code the plugin changes, in the test source that has it, and why.
struct exception {
  const char* test;
  const char* function;
  const char* why;
  const char* where = "";  // where the loop comes from, when not written in the function
};
// The plugin keeps a loop that has no effect outside itself (a delay, as GCC 3.2 kept it),
// also one counting in a global or calling functions of the file that have no effect, as
// written or once early inlining shows it; it re-reads what a loop that only reads memory
// waits on, and what the exit of any loop reads when nothing in the loop stores it; every
// other loop is the plain compiler's.
const char* const delay = "a loop with no effect: kept as a delay";
const char* const counter = "a loop counting in a global: kept as a delay, the count as before";
const char* const wait = "a loop that only reads memory: a wait, re-reading it each time round";
const char* const anchor = "the anchor of the globals a changed function reads";
// A global that a wait reads (or an interrupt handler stores) is volatile in every access.
const char* const shared = "a global that a wait reads: volatile, and laid out as volatile";
// The plugin sends a printf or scanf call whose format needs no floating point to the C
// library's integer formatter.
const char* const formatter =
    "a printf or scanf call whose format needs no floating point: "
    "it calls the integer formatter";
const std::vector<exception> exceptions = {
    {"20000205-1.c", "main", delay, "f's, whose loop calls f(0), which has no effect"},
    {"20000412-4.c", "f", delay},
    {"20000412-4.c", "main", delay, "f's, inlined"},
    {"20000801-2.c", "main", wait, "test's, once bar and baz are inlined"},
    {"20000910-1.c", "main", delay, "once foo, bar and baz are inlined"},
    {"20001111-1.c", "main", delay, "foo's, calling the empty bar"},
    {"20010119-1.c", "main", delay, "foo's, calling the empty bar and baz"},
    {"20011126-2.c", "main", wait, "test's, while *in is not 'a', inlined"},
    {"20020406-1.c", "DUPFFexgcd", formatter},
    {"20020406-1.c", "main", formatter},
    {"20021120-3.c", "foo", formatter},
    {"20021120-3.c", "main", formatter},
    {"20021219-1.c", "main", wait, "once foo is inlined"},
    {"20031201-1.c", "<data>", shared, "test_t1"},
    {"20031201-1.c", "f1", wait, "do f0(); while (test_t1), f0 storing no test_t1"},
    {"20070201-1.c", "foo", formatter},
    {"20070201-1.c", "main", formatter},
    {"20121108-1.c", "main", formatter},
    {"20140212-1.c", "<data>", shared, "f"},
    {"20140212-1.c", "fn1", wait, "its exit reads only f, which it never stores"},
    {"20150611-1.c", "main", wait},
    {"920501-9.c", "main", formatter},
    {"920501-9.c", "print_longlong", formatter},
    {"920726-1.c", "first", formatter},
    {"920726-1.c", "second", formatter},
    {"930406-1.c", "f", delay, "a goto loop"},
    {"930719-1.c", "main", delay, "f's, while bar is not 1, inlined"},
    {"941014-2.c", "f", formatter},
    {"950906-1.c", "f", delay, "calling the empty g"},
    {"950906-1.c", "main", delay, "f's, inlined"},
    {"961017-1.c", "main", delay},
    {"980605-1.c", "f", formatter},
    {"990128-1.c", "main", wait, "look's, inlined"},
    {"990804-1.c", "main", delay, "calling gfbyte, which has no effect"},
    {"991216-4.c", "main", delay, "bug's, inlined"},
    {"builtins/pr23484-chk.c", "test1", formatter},
    {"builtins/snprintf-chk.c", "test1", formatter},
    {"builtins/snprintf-chk.c", "test2", formatter},
    {"builtins/sprintf-chk.c", "test1", formatter},
    {"builtins/sprintf-chk.c", "test2", formatter},
    {"builtins/vsnprintf-chk.c", "test1_sub", formatter},
    {"builtins/vsnprintf-chk.c", "test2_sub", formatter},
    {"builtins/vsprintf-chk.c", "test1_sub", formatter},
    {"builtins/vsprintf-chk.c", "test1_sub.constprop.1", formatter},
    {"builtins/vsprintf-chk.c", "test2_sub", formatter},
    {"fprintf-1.c", "main", formatter},
    {"gofast.c", "fail", formatter},
    {"memchr-1.c", "test_narrow", formatter},
    {"pr103376.c", "<data>", anchor},
    {"pr103376.c", "main", wait},
    {"pr104196.c", "main", wait},
    {"pr104814.c", "main", delay},
    {"pr36691.c", "func_1", counter},
    {"pr49712.c", "main", wait, "while (c), nothing in the loop storing c"},
    {"pr59014.c", "foo", wait, "on a and b, stepping the dead global c"},
    {"pr59014.c", "main", wait, "foo's, inlined"},
    {"pr36691.c", "main", counter, "func_1's, inlined"},
    {"pr57860.c", "foo", counter},
    {"pr58431.c", "main", counter},
    {"pr59221.c", "main", counter},
    {"pr62151.c", "fn1", counter},
    {"pr64682.c", "main", counter},
    {"pr68185.c", "main", wait},
    {"pr68321.c", "fn1", wait},
    {"pr68321.c", "main", wait, "fn1's, inlined"},
    {"pr68624.c", "main", counter, "fn1's, inlined"},
    {"pr69691.c", "foo", formatter},
    {"pr71335.c", "main", wait},
    {"pr71550.c", "main", formatter},
    {"pr77766.c", "main", wait},
    {"pr78586.c", "foo", formatter},
    {"pr78622.c", "foo", formatter},
    {"pr79286.c", "main", formatter},
    {"pr79327.c", "main", formatter},
    {"pr83298.c", "main", counter},
    {"pr85582-1.c", "main", wait, "two goto loops, on a and on e"},
    {"pr97421-1.c", "f", counter},
    {"pr97695.c", "j", wait, "i's, inlined"},
    {"printf-1.c", "main", formatter},
    {"return-addr.c", "main", formatter},
    {"return-addr.c", "test_min_3_phi", formatter},
    {"strlen-2.c", "test_array_off_2_2_5", formatter},
    {"strlen-2.c", "test_array_off_2_3", formatter},
    {"strlen-2.c", "test_array_ref_2_2_5", formatter},
    {"strlen-2.c", "test_array_ref_2_3", formatter},
    {"strlen-3.c", "test_array_ref", formatter},
    {"strlen-4.c", "test_array_ptr", formatter},
    {"strlen-4.c", "test_ptr_array", formatter},
    {"strlen-5.c", "main", formatter},
    {"strlen-5.c", "test_const_global_arrays", formatter},
    {"strlen-5.c", "test_const_global_member_arrays", formatter},
    {"strlen-5.c", "test_const_local_arrays", formatter},
    {"strlen-5.c", "test_nonconst_global_arrays", formatter},
    {"strlen-5.c", "test_nonconst_local_arrays", formatter},
    {"strlen-6.c", "main", formatter},
    {"va-arg-21.c", "doit.constprop.0", formatter},
    {"va-arg-24.c", "verify", formatter},
    {"vfprintf-1.c", "inner", formatter},
    {"vprintf-1.c", "inner", formatter},
};

// The list's row for `function` of `source`, as it is written above; "?" for the reason of
// a function not listed.
std::string row(const std::string& source, const std::string& function, const exception* e) {
  std::string why = "?";
  for (const auto& [text, name] :
       {std::pair{delay, "delay"}, std::pair{counter, "counter"}, std::pair{wait, "wait"},
        std::pair{anchor, "anchor"}, std::pair{shared, "shared"},
        std::pair{formatter, "formatter"}}) {
    if (e != nullptr && e->why == text) why = name;
  }
  std::string out = "{\"" + source + "\", \"" + function + "\", " + why;
  if (e != nullptr && *e->where != '\0') out += ", \"" + std::string(e->where) + "\"";
  return out + "},";
}

// Tests that need more than the GBA has, beyond what their directives say.
const std::map<std::string, const char*> beyondthegba = {
    {"pr60822.c", "a 1.7 MB variable: more than the 256 KiB of EWRAM"},
};

// What GCC's scripts for the folders ieee/ and builtins/ add for an ARM EABI target
// without signals: for every test of the folder, and for some (their .x files).
const std::vector<std::string> ieeeoptions = {"-fno-inline", "-DSIGNAL_SUPPRESS"};
const std::vector<std::string> builtinsoptions = {
    "-fno-tree-dse", "-fno-tree-loop-distribute-patterns", "-fno-tracer", "-fno-ipa-ra",
    "-fno-inline-functions"};
const std::map<std::string, std::vector<std::string>> fileoptions = {
    {"ieee/compare-fp-3.c", {"-fno-trapping-math"}},
    {"ieee/compare-fp-4.c", {"-fno-trapping-math"}},
    {"ieee/fp-cmp-7.c", {"-fno-trapping-math"}},
    {"ieee/pr38016.c", {"-fno-ivopts", "-fno-gcse"}},
    {"builtins/abs-1.c", {"-fno-builtin-abs"}},
};

// One test of the suite: its sources (by name relative to the suite's folder), compiled
// one by one and linked together, and what its directives and folder ask for.
struct testcase {
  std::string name;
  std::vector<std::string> sources;
  plan p;
  std::vector<std::string> linkflags;
};

// The names of the C sources in `sub` of the suite, sorted.
std::vector<std::string> csources(const std::string& sub) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(suite / sub, error)) {
    if (entry.path().extension() == ".c") {
      names.insert((fs::path(sub) / entry.path().filename()).string());
    }
  }
  return {names.begin(), names.end()};
}

// Every test: the sources of the folder, each read for its directives (those of ieee/
// have none); those of ieee/ with that folder's options; those of builtins/, each with
// its -lib.c file of replacement library functions and the folder's main.
std::vector<testcase> testcases() {
  std::vector<testcase> out;
  for (const std::string& name : csources("")) {
    out.push_back({name, {name}, torture::readdirectives(readfile(suite / name)), {}});
  }
  for (const std::string& name : csources("ieee")) {
    out.push_back({name, {name}, plan{}, {}});
    out.back().p.options = ieeeoptions;
  }
  for (const std::string& name : csources("builtins")) {
    std::string lib = name.substr(0, name.size() - 2) + "-lib.c";
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "-lib.c") == 0) {
      continue;
    }
    // The replacements stand beside the C library's functions of the same names.
    out.push_back(
        {name, {name, lib, "builtins/lib/main.c"}, plan{}, {"-Wl,--allow-multiple-definition"}});
    out.back().p.options = builtinsoptions;
  }
  for (testcase& t : out) {
    auto more = fileoptions.find(t.name);
    if (more != fileoptions.end()) {
      t.p.options.insert(t.p.options.end(), more->second.begin(), more->second.end());
    }
    auto big = beyondthegba.find(t.name);
    if (big != beyondthegba.end() && t.p.skip.empty()) {
      t.p.skip = big->second;
    }
  }
  return out;
}

// What compiling or linking printed, short enough for a failure message.
std::string shortened(const std::string& text) {
  return text.size() <= 2000 ? text : text.substr(0, 2000) + "...";
}

// One build of a test: with the plugin or without it.
struct build {
  build(bool withplugin, fs::path folder) : plugin(withplugin), dir(std::move(folder)) {}

  bool plugin;
  fs::path dir;
  std::string log;  // what a failed step printed

  std::vector<std::string> environment() const {
    return plugin ? cleanenvironment()
                  : cleanenvironment({"QUORVELGBA_ARM_GCC=" + gccwithoutplugin()});
  }

  // Runs devkitadv's gcc with `args` in the build's folder; false, keeping what it
  // printed, if it failed.
  bool gcc(std::vector<std::string> args) {
    args.insert(args.begin(), devkit + "/bin/gcc");
    result r = runpiped(command{args, dir, environment(), true});
    if (r.status != 0) log += shortened(r.out);
    return r.status == 0;
  }
};

// The tool's compile flags, then -w as in GCC's own runs of the suite, then the test's.
std::vector<std::string> compileflags(const plan& p, const std::string& kind) {
  std::vector<std::string> args = {kind, "-O3", "-mthumb-interwork", "-w"};
  args.insert(args.end(), p.options.begin(), p.options.end());
  return args;
}

// How the program of `b` ended in mGBA: "passed", "exit N", "abort", "hangs", ...
std::string runinmgba(const build& b) {
  auto table = symbols(b.dir / "main.elf");
  if (table.count("torture_end") == 0 || table.count("torture_status") == 0) {
    return "no end marker";
  }
  auto gba = boot(b.dir / "main.gba", bootmode::cartridge);
  if (!gba->ok()) {
    return "does not boot: " + gba->error();
  }
  uint32_t end = table["torture_end"].address, status = table["torture_status"].address;
  // programend.c's marks of an end; anything else (the garbage boot() filled memory with,
  // zero once the start-up code has run) while the program runs.
  const uint32_t ended = 0x456E6421, aborted = 0x41627421;
  auto over = [&] { return gba->read32(end) == ended || gba->read32(end) == aborted; };
  for (unsigned frame = 0; frame < framelimit && !over(); ++frame) {
    gba->frames(1);
  }
  if (gba->read32(end) == aborted) {
    return "abort";
  }
  if (gba->read32(end) != ended) {
    return "hangs";
  }
  int32_t code = static_cast<int32_t>(gba->read32(status));
  return code == 0 ? "passed" : "exit " + std::to_string(code);
}

// The counts a shard reports.
struct tally {
  int applicable = 0, skipped = 0, identical = 0, differing = 0, passed = 0;
  std::map<std::string, int> skips;  // by reason
};

// Compiles each source of `t` with both builds (objects 0.o, 1.o, ... in each build's
// folder); false, with a failure, if any compile failed.
bool compileboth(const testcase& t, build (&builds)[2]) {
  for (build& b : builds) {
    fs::remove_all(b.dir);
    fs::create_directories(b.dir);
    for (size_t i = 0; i < t.sources.size(); ++i) {
      std::vector<std::string> args = compileflags(t.p, "-c");
      args.insert(args.end(), {(suite / t.sources[i]).string(), "-o", std::to_string(i) + ".o"});
      if (!b.gcc(args)) {
        ADD_FAILURE() << t.name << " does not compile " << (b.plugin ? "with" : "without")
                      << " the plugin:\n"
                      << b.log;
        return false;
      }
    }
  }
  return true;
}

// The functions of `source` (the `index`th source of `t`) whose code differs between the
// builds, from their assembly listings.
std::vector<std::string> differingfunctions(const testcase& t, size_t index, build (&builds)[2]) {
  std::string listings[2];
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> args = compileflags(t.p, "-S");
    args.insert(args.end(), {(suite / t.sources[index]).string(), "-o", "listing.s"});
    EXPECT_TRUE(builds[i].gcc(args)) << t.sources[index] << "\n" << builds[i].log;
    listings[i] = readfile(builds[i].dir / "listing.s");
  }
  return torture::differentfunctions(listings[0], listings[1]);
}

// Links the objects of `t` in `b` with programend.c into main.gba, runs it in mGBA and says
// how it ended.
std::string linkandrun(const testcase& t, build& b, const fs::path& endobject) {
  std::vector<std::string> args = {"-o", "main.elf"};
  for (size_t i = 0; i < t.sources.size(); ++i) {
    args.push_back(std::to_string(i) + ".o");
  }
  args.insert(args.end(), {endobject.string(), "-Wl,--wrap=main,--wrap=_exit,--wrap=abort"});
  args.insert(args.end(), t.linkflags.begin(), t.linkflags.end());
  if (!b.gcc(args)) {
    return "does not link:\n" + b.log;
  }
  result r = runpiped(command{{devkit + "/bin/objcopy", "-O", "binary", "main.elf", "main.gba"},
                              b.dir,
                              cleanenvironment(),
                              true});
  if (r.status != 0) {
    return "objcopy failed:\n" + r.out;
  }
  return runinmgba(b);
}

class Shard : public ::testing::TestWithParam<int> {};

// The test's two objects agree byte for byte, section by section, but for the functions
// listed for it; their programs end alike in mGBA, and pass.
TEST_P(Shard, SameWithAndWithoutPlugin) {
  std::vector<testcase> all = testcases();
  ASSERT_FALSE(all.empty()) << "no torture tests in " << suite;
  const bool listing = std::getenv("QUORVELGBA_TORTURE_LIST") != nullptr;
  std::map<std::string, std::map<std::string, const exception*>> listed;
  for (const exception& e : exceptions) {
    listed[e.test][e.function] = &e;
  }

  fs::path work = scratchfolder();
  fs::path endobject = work / "programend.o";
  {
    build h(true, work);
    ASSERT_TRUE(h.gcc({"-c", "-O2", programend.string(), "-o", endobject.string()})) << h.log;
  }

  tally tally;
  for (size_t index = static_cast<size_t>(GetParam()); index < all.size(); index += shards) {
    const testcase& t = all[index];
    EXPECT_EQ(t.p.error, "") << t.name;
    if (!t.p.skip.empty()) {
      ++tally.skipped;
      ++tally.skips[t.p.skip];
      continue;
    }
    ++tally.applicable;

    build builds[2] = {build(true, work / "plugin"), build(false, work / "plain")};
    if (!compileboth(t, builds)) {
      continue;
    }
    bool same = true;
    for (size_t i = 0; i < t.sources.size(); ++i) {
      const std::string& source = t.sources[i];
      std::string object = std::to_string(i) + ".o", error;
      std::vector<std::string> sections = torture::differentsections(
          readfile(builds[0].dir / object), readfile(builds[1].dir / object), error);
      EXPECT_EQ(error, "") << source;
      const auto& mine = listed[source];
      std::vector<std::string> functions;
      if (!sections.empty()) functions = differingfunctions(t, i, builds);
      for (const auto& entry : mine) {
        EXPECT_NE(std::find(functions.begin(), functions.end(), entry.first), functions.end())
            << source << ": " << entry.first
            << " is listed but no longer differs: its row goes from the list";
      }
      if (sections.empty()) {
        continue;
      }
      same = false;
      std::string unlisted, names;
      for (const std::string& function : functions) {
        auto found = mine.find(function);
        if (listing) {
          std::cout << "    "
                    << row(source, function, found == mine.end() ? nullptr : found->second) << "\n";
        }
        if (found == mine.end()) unlisted += " " + function;
      }
      for (const std::string& section : sections) names += " " + section;
      EXPECT_EQ(unlisted, "") << source
                              << ": the plugin changes unlisted functions (sections:" << names
                              << ")";
    }
    ++(same ? tally.identical : tally.differing);
    if (!t.p.run) {
      continue;
    }

    // Identical objects make identical programs, which the emulator runs alike: those run
    // once.
    std::string ends[2];
    ends[0] = linkandrun(t, builds[0], endobject);
    ends[1] = same ? ends[0] : linkandrun(t, builds[1], endobject);
    EXPECT_EQ(ends[0], ends[1]) << t.name << ": with the plugin, then without";
    EXPECT_EQ(ends[0], "passed") << t.name;
    tally.passed += ends[0] == "passed";
  }

  std::cout << "shard " << GetParam() << " of " << shards << ": " << tally.applicable
            << " applicable, " << tally.skipped << " skipped; " << tally.identical << " identical, "
            << tally.differing << " differing; " << tally.passed << " passed in mGBA\n";
  for (const auto& [why, count] : tally.skips) {
    std::cout << "  skipped " << count << ": " << why << "\n";
  }
  // Each shard has some 210 tests that apply, and all of them pass: far fewer means that
  // the suite, the reading of its directives or the runs went wrong, not the tests.
  EXPECT_GE(tally.applicable, minimumapplicable);
  EXPECT_GE(tally.passed, minimumapplicable);
}

// Every row of the list names a function of a test of the suite that applies to the GBA,
// where the shards can check that it still differs.
TEST(List, NamesTestsThatApply) {
  std::map<std::string, const testcase*> bynames;
  const std::vector<testcase> all = testcases();
  for (const testcase& t : all) {
    for (const std::string& source : t.sources) bynames[source] = &t;
  }
  for (const exception& e : exceptions) {
    auto found = bynames.find(e.test);
    if (found == bynames.end()) {
      ADD_FAILURE() << e.test << " is listed but is not a test of the suite";
    } else {
      EXPECT_EQ(found->second->p.skip, "") << e.test << " is listed but does not apply";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Execute, Shard, ::testing::Range(0, shards));

}  // namespace
