// QuorvelGBA toolchain - the value of a symbol in a 32-bit little-endian ELF file.
#ifndef QUORVELGBA_TOOLCHAIN_ELFSYMBOL_H
#define QUORVELGBA_TOOLCHAIN_ELFSYMBOL_H

#include <cstdint>
#include <string>

/// Sets `value` to the value of the symbol `name` in the symbol table of the ELF file at
/// `path` (an ARM image as ld makes it); false if the file cannot be read as one or has no
/// such symbol.
bool elfsymbol(const std::string& path, const std::string& name, std::uint32_t& value);

#endif
