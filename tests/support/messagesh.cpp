// QuorvelGBA tests - writes messages.h's texts as a bash file for the shell tests to source,
// so that a fixed text is written once, in messages.h, whatever language a test is in.
//   messagesh FILE
// Each text becomes tooltext_NAME (an array for a list of lines); each text made from
// arguments becomes a function tooltext_NAME that prints it from its arguments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "support/messages.h"

namespace {

// `text` as one bash word in $'...', every byte that is not printable ASCII escaped.
std::string quoted(const std::string& text) {
  std::string word = "$'";
  for (unsigned char c : text) {
    if (c == '\\' || c == '\'') {
      word += '\\';
      word += char(c);
    } else if (c == '\n') {
      word += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      word += escape;
    } else {
      word += char(c);
    }
  }
  return word + "'";
}

// Stand for a function's arguments in its text, so that its words can be told apart from
// them: argument N is the byte 0x10 + N, which no fixed text holds.
const std::string arg1(1, '\x11'), arg2(1, '\x12');

// A function's text with each argument mark written as "$N".
std::string withargs(const std::string& text) {
  std::string word, literal;
  auto flush = [&] {
    if (!literal.empty()) word += quoted(literal);
    literal.clear();
  };
  for (char c : text) {
    if (c == arg1[0] || c == arg2[0]) {
      flush();
      word += "\"$" + std::to_string(c - 0x10) + "\"";
    } else {
      literal += c;
    }
  }
  flush();
  return word;
}

void variable(std::ostream& out, const char* name, const std::string& text) {
  out << "tooltext_" << name << '=' << quoted(text) << '\n';
}

template <size_t N>
void array(std::ostream& out, const char* name, const std::string (&lines)[N]) {
  out << "tooltext_" << name << "=(";
  for (size_t i = 0; i < N; ++i) out << (i ? " " : "") << quoted(lines[i]);
  out << ")\n";
}

void function(std::ostream& out, const char* name, const std::string& text) {
  out << "tooltext_" << name << "() { printf '%s' " << withargs(text) << "; }\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: messagesh FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "# QuorvelGBA tests - the tool's fixed texts, made from tests/support/messages.h.\n";
  using namespace tooltext;
  variable(out, "version", version);
  variable(out, "title", title);
  array(out, "banner", banner);
  array(out, "cleanup", cleanup);
  array(out, "stalecleanup", stalecleanup);
  variable(out, "compiling", compiling);
  variable(out, "compile", compile);
  variable(out, "compiled", compiled);
  variable(out, "nosource", nosource);
  variable(out, "sourceerrors", sourceerrors);
  function(out, "othersources", othersources(arg1));
  function(out, "cppsources", cppsources(arg1));
  function(out, "projectinside", projectinside(arg1));
  function(out, "projectsinside", projectsinside(arg1));
  variable(out, "linking", linking);
  variable(out, "link", link);
  variable(out, "linked", linked);
  variable(out, "noobject", noobject);
  variable(out, "objecterrors", objecterrors);
  variable(out, "imaging", imaging);
  variable(out, "image", image);
  variable(out, "imaged", imaged);
  variable(out, "noelf", noelf);
  variable(out, "elferrors", elferrors);
  variable(out, "fixup", fixup);
  variable(out, "casevariant", casevariant);
  variable(out, "casevariants", casevariants);
  variable(out, "prompt", prompt);
  function(out, "notrecognized", notrecognized(arg1));
  variable(out, "accessdenied", accessdenied);
  variable(out, "couldnotfind", couldnotfind);
  variable(out, "waiting", waiting);
  function(out, "unheld", unheld(arg1, arg2));
  variable(out, "lost", lost);
  function(out, "notoolchain", notoolchain(arg1, arg2));
  variable(out, "devkitlayout", devkitlayout);
  variable(out, "noemulator", noemulator);
  variable(out, "noassociation", noassociation);
  function(out, "namedemulator", namedemulator(arg1));
  function(out, "relativedrivec", relativedrivec(arg1));
  function(out, "wrongargument", wrongargument(arg1, arg2));
  out.close();
  if (!out) {
    std::cerr << "messagesh: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
