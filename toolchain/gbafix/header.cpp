// gbafix - the header logo and the header fix-up over a byte buffer.
#include "header.h"

#include <cstdio>
#include <cstring>

#include "logo.h"

// Patches a cartridge header held in memory, without any file access. fixheader() checks the
// buffer and field sizes before its first write, so a refusal leaves the image as it was, then
// writes the logo and fields and computes the complement from the result.
const unsigned char headerlogo[logosize] = {GBA_HEADER_LOGO};

namespace {

bool fits(const std::optional<std::string>& field, std::size_t size) {
  return !field || field->size() <= size;
}

void setfield(unsigned char* image, std::size_t offset, std::size_t size,
              const std::optional<std::string>& field) {
  if (!field) return;
  // Zeroing first pads a short text and clears the field for an empty one. The copy relies on
  // fixheader() having checked the length.
  std::memset(image + offset, 0, size);
  std::memcpy(image + offset, field->data(), field->size());
}

}  // namespace

std::string hex(std::size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%02zX", value);
  return text;
}

unsigned char headercomplement(const unsigned char* header) {
  unsigned int sum = 0x19;
  for (std::size_t i = checkedoffset; i < complementoffset; ++i) sum += header[i];
  // Unsigned wraparound gives the negative modulo 256: if all 29 covered bytes are zero, the
  // result is 0xE7.
  return static_cast<unsigned char>(0u - sum);
}

bool fieldsfit(const headerfields& fields) {
  return fits(fields.title, titlesize) && fits(fields.gamecode, gamecodesize) &&
         fits(fields.maker, makersize);
}

bool fixheader(unsigned char* image, std::size_t size, const headerfields& fields) {
  if (size < headersize || !fieldsfit(fields)) return false;
  std::memcpy(image + logooffset, headerlogo, logosize);
  setfield(image, titleoffset, titlesize, fields.title);
  setfield(image, gamecodeoffset, gamecodesize, fields.gamecode);
  setfield(image, makeroffset, makersize, fields.maker);
  image[fixedoffset] = fixedvalue;
  if (fields.version) image[versionoffset] = *fields.version;
  // Last, so that it covers every edit above.
  image[complementoffset] = headercomplement(image);
  return true;
}
