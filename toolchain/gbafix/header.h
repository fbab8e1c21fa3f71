// gbafix - the GBA cartridge header: its layout, the logo and the fix-up over a byte buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// Bytes of the cartridge header at the start of every GBA image; only these are rewritten.
constexpr std::size_t headersize = 0xC0;

constexpr std::size_t logooffset = 0x04;        ///< the logo the BIOS compares at boot
constexpr std::size_t logosize = 156;           ///< its length
constexpr std::size_t titleoffset = 0xA0;       ///< game title, upper-case ASCII
constexpr std::size_t titlesize = 12;           ///< its length, zero-padded
constexpr std::size_t gamecodeoffset = 0xAC;    ///< game code, e.g. "AXVE"
constexpr std::size_t gamecodesize = 4;         ///< its length
constexpr std::size_t makeroffset = 0xB0;       ///< maker code, e.g. "01"
constexpr std::size_t makersize = 2;            ///< its length
constexpr std::size_t fixedoffset = 0xB2;       ///< the byte that must hold fixedvalue
constexpr unsigned char fixedvalue = 0x96;      ///< the value the BIOS requires there
constexpr std::size_t versionoffset = 0xBC;     ///< software version
constexpr std::size_t complementoffset = 0xBD;  ///< header complement over 0xA0..0xBC
constexpr std::size_t checkedoffset = 0xA0;     ///< first byte the complement covers

/// The 156 logo bytes the BIOS expects at logooffset.
extern const unsigned char headerlogo[logosize];

/// An offset or a byte as the usage text and the messages write it: "0x04", "0xBD".
std::string hex(std::size_t value);

/// Header fields to set besides the logo, the fixed byte and the complement; a field left
/// empty keeps the bytes it has. Strings shorter than their field are padded with zeros.
struct headerfields {
  std::optional<std::string> title;      ///< at most titlesize bytes
  std::optional<std::string> gamecode;   ///< at most gamecodesize bytes
  std::optional<std::string> maker;      ///< at most makersize bytes
  std::optional<unsigned char> version;  ///< any value
};

/// The complement byte for header: -(0x19 + sum of header[0xA0..0xBC]) mod 256.
/// header must hold at least headersize bytes.
unsigned char headercomplement(const unsigned char* header);

/// True when every field of fields fits its place in the header.
bool fieldsfit(const headerfields& fields);

/// Fixes the header at the start of image (size bytes): writes the logo, the given fields
/// and the fixed byte, then the complement over the result. Returns false and leaves
/// image untouched when size is below headersize or a field does not fit. Bytes other
/// than the logo, the given fields, the fixed byte and the complement are never changed.
bool fixheader(unsigned char* image, std::size_t size, const headerfields& fields);
