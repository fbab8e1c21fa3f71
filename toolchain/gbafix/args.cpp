// gbafix - parsing the command line.
#include "args.h"

#include <cstring>

const char usage[] =
    "usage: gbafix [-t<title>] [-c<code>] [-m<maker>] [-r<version>] [--] FILE\n"
    "Fixes the GBA cartridge header of the image FILE in place: writes the header logo\n"
    "at 0x04, 0x96 at 0xB2 and the header complement at 0xBD. Only the first 192 bytes\n"
    "of FILE are rewritten; its size, its other bytes and its permissions stay as they are.\n"
    "  -t<title>    game title at 0xA0, at most 12 characters, padded with zeros\n"
    "  -c<code>     game code at 0xAC, at most 4 characters, padded with zeros\n"
    "  -m<maker>    maker code at 0xB0, at most 2 characters, padded with zeros\n"
    "  -r<version>  software version at 0xBC, a decimal number from 0 to 255\n"
    "  -h, --help   show this text\n"
    "  --           end of options: the next word is FILE even if it starts with '-'\n"
    "The value follows its option letter in the same word; an empty value clears the\n"
    "field. Fields not named keep their bytes. FILE must be a regular file of at least\n"
    "192 bytes with a write permission bit set; a read-only file is refused, even for\n"
    "root. Exit status: 0 when the header is fixed or already was, 1 when FILE could\n"
    "not be fixed (it is then left as it was), 2 for a bad command line.\n";

namespace {

// Keeps the first error only: it is the one the user typed first.
void seterror(std::string& error, std::string text) {
  if (error.empty()) error = std::move(text);
}

void settext(std::optional<std::string>& field, const char* word, std::size_t size,
             const char* name, std::string& error) {
  const char* value = word + 2;
  if (std::strlen(value) > size) {
    seterror(error, std::string(word) + ": the " + name + " has more than " +
                        std::to_string(size) + " characters");
    return;
  }
  field = value;
}

void setversion(std::optional<unsigned char>& field, const char* word, std::string& error) {
  const char* value = word + 2;
  unsigned int number = 0;
  bool ok = *value != '\0';
  for (const char* p = value; ok && *p != '\0'; ++p) {
    ok = *p >= '0' && *p <= '9';
    if (ok) number = number * 10 + static_cast<unsigned int>(*p - '0');
    ok = ok && number <= 255;
  }
  if (!ok) {
    seterror(error, std::string(word) + ": the version must be a decimal number from 0 to 255");
    return;
  }
  field = static_cast<unsigned char>(number);
}

}  // namespace

bool parseargs(int argc, const char* const* argv, gbafixargs& args, std::string& error) {
  error.clear();
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (options && word[0] == '-' && word[1] != '\0') {
      if (std::strcmp(word, "--") == 0) {
        options = false;
      } else if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
        args.help = true;
      } else if (word[1] == 't') {
        settext(args.fields.title, word, titlesize, "title", error);
      } else if (word[1] == 'c') {
        settext(args.fields.gamecode, word, gamecodesize, "game code", error);
      } else if (word[1] == 'm') {
        settext(args.fields.maker, word, makersize, "maker code", error);
      } else if (word[1] == 'r') {
        setversion(args.fields.version, word, error);
      } else {
        seterror(error, std::string(word) + ": unknown option");
      }
    } else if (args.file.empty()) {
      args.file = word;
      if (args.file.empty()) seterror(error, "the file name is empty");
    } else {
      seterror(error, std::string(word) + ": only one file can be fixed at a time");
    }
  }
  if (!args.help && args.file.empty()) seterror(error, "no file named");
  if (args.help) error.clear();
  return error.empty();
}
