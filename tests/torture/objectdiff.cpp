// QuorvelGBA tests - comparing two compiles of one source.
#include "objectdiff.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>

namespace torture {

namespace {

uint32_t word(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

uint32_t half(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Each section of a little-endian ELF32 object by name (a repeated name gets "#2", ...):
// its type, flags and size, then its contents. Empty, with `error` set, for anything else.
std::map<std::string, std::string> sections(const std::string& elf, const char* which,
                                            std::string& error) {
  std::map<std::string, std::string> out;
  if (elf.size() < 52 ||
      elf.compare(0, 4,
                  "\x7f"
                  "ELF") != 0 ||
      elf[4] != 1 || elf[5] != 1) {
    error += std::string(which) + " is not a little-endian ELF32 file; ";
    return out;
  }
  size_t table = word(elf, 0x20), entry = half(elf, 0x2E), count = half(elf, 0x30),
         names = half(elf, 0x32);
  if (entry < 40 || table + entry * count > elf.size() || names >= count) {
    error += std::string(which) + " has a broken section table; ";
    return out;
  }
  auto field = [&](size_t index, size_t offset) {
    return word(elf, table + index * entry + offset);
  };
  size_t strings = field(names, 16);
  for (size_t i = 1; i < count; ++i) {
    uint32_t type = field(i, 4), offset = field(i, 16), size = field(i, 20);
    std::string name(elf.c_str() + std::min<size_t>(strings + field(i, 0), elf.size()));
    std::string contents = "type " + std::to_string(type) + " flags " +
                           std::to_string(field(i, 8)) + " size " + std::to_string(size) + "\n";
    // A NOBITS section (8) has no contents in the file.
    if (type != 8) {
      if (offset + static_cast<size_t>(size) > elf.size()) {
        error += std::string(which) + ": section " + name + " lies beyond the file; ";
        return {};
      }
      contents.append(elf, offset, size);
    }
    std::string key = name;
    for (int n = 2; out.count(key) != 0; ++n) {
      key = name + "#" + std::to_string(n);
    }
    out[key] = contents;
  }
  return out;
}

// `line` with each local label (.L followed by letters and a number) replaced by its kind
// and the order in which `seen` first met it.
std::string renumbered(const std::string& line, std::map<std::string, int>& seen) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line.compare(i, 2, ".L") == 0 &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1])))) {
      size_t end = i + 2;
      while (end < line.size() &&
             (std::isalpha(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
      size_t digits = end;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      if (end > digits) {
        std::string label = line.substr(i, end - i);
        auto found = seen.emplace(label, static_cast<int>(seen.size())).first;
        out += line.substr(i, digits - i) + "#" + std::to_string(found->second);
        i = end;
        continue;
      }
    }
    out += line[i++];
  }
  return out;
}

// The listing's functions by name, from the line "NAME:" of a symbol of type %function to
// its ".size NAME, .-NAME", each with its own label numbering; the rest under "<data>".
std::map<std::string, std::string> functions(const std::string& listing) {
  std::map<std::string, std::string> out;
  std::map<std::string, std::map<std::string, int>> labels;
  std::map<std::string, bool> isfunction;
  std::string current = "<data>";
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == ".type" && line.find("%function") != std::string::npos && !second.empty()) {
      isfunction[second.substr(0, second.size() - 1)] = true;
    } else if (current == "<data>" && !first.empty() && first.back() == ':' &&
               isfunction.count(first.substr(0, first.size() - 1)) != 0) {
      current = first.substr(0, first.size() - 1);
    }
    out[current] += renumbered(line, labels[current]) + "\n";
    if (first == ".size" && current != "<data>" && second == current + ",") {
      current = "<data>";
    }
  }
  return out;
}

// The names whose text differs between `left` and `right`, or that only one of them has:
// those of `left` first, in order, then those only `right` has.
std::vector<std::string> differingnames(const std::map<std::string, std::string>& left,
                                        const std::map<std::string, std::string>& right) {
  std::vector<std::string> out;
  for (const auto& [name, text] : left) {
    auto other = right.find(name);
    if (other == right.end() || other->second != text) out.push_back(name);
  }
  for (const auto& [name, text] : right) {
    if (left.count(name) == 0) out.push_back(name);
  }
  return out;
}

}  // namespace

std::vector<std::string> differentsections(const std::string& a, const std::string& b,
                                           std::string& error) {
  std::map<std::string, std::string> left = sections(a, "the first object", error),
                                     right = sections(b, "the second object", error);
  return differingnames(left, right);
}

std::vector<std::string> differentfunctions(const std::string& a, const std::string& b) {
  return differingnames(functions(a), functions(b));
}

}  // namespace torture
