// QuorvelGBA tests - the C library's float-to-double conversion, compiled for the host and
// checked bit for bit against the host's own conversion (IEEE 754 hardware): every
// subnormal, infinity and NaN of both signs, and for every other exponent its edges and a
// spread of fractions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

extern "C" double __aeabi_f2d(float value);

namespace {

uint64_t bitsof(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(FloatToDouble, MatchesTheHardwareBitForBit) {
  int mismatches = 0;
  for (uint32_t sign = 0; sign < 2; sign++) {
    for (uint32_t exponent = 0; exponent < 256; exponent++) {
      bool every = exponent == 0 || exponent == 255;
      uint32_t step = every ? 1 : 4093;
      for (uint32_t fraction = 0; fraction <= 0x7FFFFF; fraction = fraction == 0x7FFFFF ? 0x800000
                                                                   : fraction + step > 0x7FFFFF
                                                                       ? 0x7FFFFF
                                                                       : fraction + step) {
        uint32_t bits = sign << 31 | exponent << 23 | fraction;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        uint64_t expected = bitsof(static_cast<double>(value));
        uint64_t got = bitsof(__aeabi_f2d(value));
        if (got != expected && ++mismatches <= 10) {
          ADD_FAILURE() << std::hex << "float 0x" << bits << ": 0x" << got << ", not 0x"
                        << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
