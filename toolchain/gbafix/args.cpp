// gbafix - parsing the command line.
#include "args.h"

#include <cstring>

namespace {

// What -r takes, in the usage text and in the message for a bad value alike.
constexpr const char versionvalues[] = "a decimal number from 0 to 255";

// One option's line of the usage text: the field it sets, where, and what it takes.
std::string fieldline(const char* option, const char* field, std::size_t offset,
                      const std::string& takes) {
  std::string line = "  " + std::string(option);
  // Pads the option to 15 columns so that the field names line up. The longest option passed in,
  // "-r<version>", takes 13 with its indent, which leaves two spaces; resize would cut off one
  // that passed 15.
  line.resize(15, ' ');
  return line + field + " at " + hex(offset) + ", " + takes + "\n";
}

std::string textvalue(std::size_t size) {
  return "at most " + std::to_string(size) + " characters, padded with zeros";
}

// Keeps the first error only: it is the one the user typed first.
void seterror(std::string& error, std::string text) {
  if (error.empty()) error = std::move(text);
}

// Takes the value from the third character of word on, so "-tABC" gives "ABC". A value of exactly
// size bytes is accepted, as no terminator is counted; a longer one is refused whole, and field
// keeps what it had.
void settext(std::optional<std::string>& field, const char* word, std::size_t size,
             const char* name, std::string& error) {
  const char* value = word + 2;
  if (std::strlen(value) > size) {
    seterror(error, std::string(word) + ": the " + name + " has more than " + std::to_string(size) +
                        " characters");
    return;
  }
  // An empty value still engages the optional, which sets "clear this field" apart from an option
  // that was never given.
  field = value;
}

// Accepts decimal digits only, so a sign, a space or a hex prefix is refused; leading zeros pass.
void setversion(std::optional<unsigned char>& field, const char* word, std::string& error) {
  const char* value = word + 2;
  unsigned int number = 0;
  bool ok = *value != '\0';
  for (const char* p = value; ok && *p != '\0'; ++p) {
    ok = *p >= '0' && *p <= '9';
    if (ok) number = number * 10 + static_cast<unsigned int>(*p - '0');
    // Testing after each digit ends the loop at the first prefix above 255, so number never
    // exceeds 2559 and cannot wrap: "256" goes 2, 25, 256 and is refused there.
    ok = ok && number <= 255;
  }
  if (!ok) {
    seterror(error, std::string(word) + ": the version must be " + versionvalues);
    return;
  }
  field = static_cast<unsigned char>(number);
}

}  // namespace

std::string usage() {
  const std::string header = std::to_string(headersize);
  return "usage: gbafix [-t<title>] [-c<code>] [-m<maker>] [-r<version>] [--] FILE\n"
         "Fixes the GBA cartridge header of the image FILE in place: writes the header logo\n"
         "at " +
         hex(logooffset) + ", " + hex(fixedvalue) + " at " + hex(fixedoffset) +
         " and the header complement at " + hex(complementoffset) + ". Only the first " + header +
         " bytes\n"
         "of FILE are rewritten; its size, its other bytes and its permissions stay as they "
         "are.\n" +
         fieldline("-t<title>", "game title", titleoffset, textvalue(titlesize)) +
         fieldline("-c<code>", "game code", gamecodeoffset, textvalue(gamecodesize)) +
         fieldline("-m<maker>", "maker code", makeroffset, textvalue(makersize)) +
         fieldline("-r<version>", "software version", versionoffset, versionvalues) +
         "  -h, --help   show this text\n"
         "  --           end of options: the next word is FILE even if it starts with '-'\n"
         "The value follows its option letter in the same word; an empty value clears the\n"
         "field. Fields not named keep their bytes. FILE must be a regular file of at least\n" +
         header +
         " bytes with a write permission bit set; a read-only file is refused, even for\n"
         "root. Exit status: 0 when the header is fixed or already was, 1 when FILE could\n"
         "not be fixed (it is then left as it was), 2 for a bad command line.\n";
}

// Goes on after an error, since main names args.file in its message. When an option is repeated,
// its last good value wins.
bool parseargs(int argc, const char* const* argv, gbafixargs& args, std::string& error) {
  error.clear();
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // A lone "-" fails this test and is taken as a file name, as is every word after "--".
    if (options && word[0] == '-' && word[1] != '\0') {
      if (std::strcmp(word, "--") == 0) {
        options = false;
      } else if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
        // Parsing continues, so help counts wherever it stands before "--".
        args.help = true;
      } else if (word[1] == 't') {
        // Only the letter after the dash is compared, so "-title" sets the title to "itle".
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
      // args.file stays empty here, so a later word can still fill it, but the error remains.
      if (args.file.empty()) seterror(error, "the file name is empty");
    } else {
      seterror(error, std::string(word) + ": only one file can be fixed at a time");
    }
  }
  if (!args.help && args.file.empty()) seterror(error, "no file named");
  // Help outranks every error, including those from words before it.
  if (args.help) error.clear();
  return error.empty();
}
