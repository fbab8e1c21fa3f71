// gbafix fuzzer - the command-line parser and the header fix-up on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "header.h"

namespace {

// The abort ends the run at the first broken property, so libFuzzer records the input that led
// there as a crash.
void require(bool ok, const char* property) {
  if (!ok) {
    std::fprintf(stderr, "gbafix fuzzer: property failed: %s\n", property);
    std::abort();
  }
}

// A field given on the command line holds its text padded with zeros; one not given keeps
// its bytes.
void checkfield(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                std::size_t offset, std::size_t size, const std::optional<std::string>& field,
                const char* property) {
  for (std::size_t i = 0; i < size; ++i) {
    // Nothing here checks bounds, so the caller must already know both images reach the end of the
    // header. With "AB" in a 12-byte field the expected bytes are 'A', 'B' and ten zeros; an empty
    // string that was given expects zeros throughout.
    uint8_t expected = before[offset + i];
    if (field) expected = i < field->size() ? static_cast<uint8_t>((*field)[i]) : 0;
    require(after[offset + i] == expected, property);
  }
}

bool inside(std::size_t i, std::size_t offset, std::size_t size) {
  // The range is half-open: offset is in it, offset + size is not.
  return i >= offset && i < offset + size;
}

}  // namespace

// Input: byte 0 picks how many command-line words follow (low two bits, plus one when bit 2
// is set) and whether to add a field too long for the header (bit 7); the words come next,
// each ended by a line feed; the rest is the image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  // The count runs from 0 to 4; a control byte of 0x07 gives 3 + 1 = 4 words.
  std::size_t count = (control & 3u) + ((control & 4u) ? 1u : 0u);
  std::size_t pos = 1;
  std::vector<std::string> words{"gbafix"};
  for (std::size_t k = 0; k < count && pos < size; ++k) {
    const void* end = std::memchr(data + pos, '\n', size - pos);
    // Without a line feed the last word takes the rest of the input. The bytes 01 '-' 'r' '7' 0A
    // give one word, "-r7", with stop at 4 and the image starting at 5.
    std::size_t stop =
        end ? static_cast<std::size_t>(static_cast<const uint8_t*>(end) - data) : size;
    words.emplace_back(reinterpret_cast<const char*>(data + pos), stop - pos);
    // pos never passes size, which keeps the image range taken from it below valid, if perhaps
    // empty.
    pos = stop < size ? stop + 1 : size;
  }
  std::vector<const char*> argv;
  // The pointers lead into words, so that vector must not change until parseargs is done. A zero
  // byte inside a word ends it early for the parser.
  for (const auto& word : words) argv.push_back(word.c_str());

  gbafixargs args;
  std::string error;
  const bool parsed = parseargs(static_cast<int>(argv.size()), argv.data(), args, error);
  require(parsed == error.empty(), "parseargs returns true exactly when there is no error");
  // Words were split at line feeds, so a word quoted in the message cannot bring one in.
  require(error.find('\n') == std::string::npos, "the error is one line");
  // This is checked after a failed parse too, because the fields are used below either way.
  require(fieldsfit(args.fields), "parsed fields fit the header");
  require(!parsed || args.help || !args.file.empty(), "a good command line names a file");

  headerfields fields = args.fields;
  bool oversize = (control & 0x80u) != 0;
  if (oversize) {
    // The control byte also sets the excess length: 0x81 is 129, 129 % 3 is 0 and 129 % 5 is 4, so
    // the title is titlesize + 5 long.
    switch (control % 3) {
      case 0:
        fields.title = std::string(titlesize + 1 + control % 5, 'T');
        break;
      case 1:
        fields.gamecode = std::string(gamecodesize + 1, 'C');
        break;
      default:
        fields.maker = std::string(makersize + 1 + control % 7, 'M');
        break;
    }
  }

  const std::vector<uint8_t> before(data + pos, data + size);
  std::vector<uint8_t> image = before;
  const bool fixedok = fixheader(image.data(), image.size(), fields);

  if (image.size() < headersize || oversize) {
    require(!fixedok, "a short image or an oversized field is rejected");
    // A rejection has to come before the first write, or a half-patched image would show here.
    require(image == before, "a rejected image is untouched");
    return 0;
  }
  require(fixedok, "an image of header size with fitting fields is fixed");
  require(image.size() == before.size(), "the size stays");
  require(std::memcmp(image.data() + logooffset, headerlogo, logosize) == 0, "logo in place");
  require(image[fixedoffset] == 0x96, "0x96 at 0xB2");
  unsigned int sum = 0x19;
  // The range takes in the complement byte itself at 0xBD. Thirty bytes cannot overflow the sum,
  // so masking at the end is enough.
  for (std::size_t i = 0xA0; i <= 0xBD; ++i) sum += image[i];
  require((sum & 0xFFu) == 0, "the complement makes the checked bytes sum to zero");
  checkfield(before, image, titleoffset, titlesize, fields.title, "title");
  checkfield(before, image, gamecodeoffset, gamecodesize, fields.gamecode, "game code");
  checkfield(before, image, makeroffset, makersize, fields.maker, "maker code");
  require(image[versionoffset] == (fields.version ? *fields.version : before[versionoffset]),
          "version");
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Fields that were not given count as patched here too; checkfield and the version check have
    // already covered those bytes.
    bool patched = inside(i, logooffset, logosize) || i == fixedoffset || i == complementoffset ||
                   inside(i, titleoffset, titlesize) || inside(i, gamecodeoffset, gamecodesize) ||
                   inside(i, makeroffset, makersize) || i == versionoffset;
    if (!patched) require(image[i] == before[i], "bytes outside the header fields unchanged");
  }
  std::vector<uint8_t> again = image;
  // A complement worked out with its own old value in the sum would differ on the second run.
  require(fixheader(again.data(), again.size(), fields) && again == image,
          "a second fix changes nothing");
  return 0;
}
