/* QuorvelGBA toolchain - libgbasys: float to double, the conversion behind every float that
   a program passes to printf. libgcc keeps its own in one object with double addition and
   subtraction, about 1 KiB that a program doing no double arithmetic would link for this
   alone. Every float is exactly a double, so the conversion is a matter of moving fields.
   Weak: a program that adds doubles links libgcc's object, whose conversion then takes the
   place of this one (and the link drops this one). */
#include <stdint.h>
#include <string.h>

double __aeabi_f2d(float value) __attribute__((weak));

double __aeabi_f2d(float value)
{
	uint32_t bits;
	uint64_t result;
	double converted;
	memcpy(&bits, &value, sizeof bits);
	uint32_t exponent = bits >> 23 & 0xFF;
	uint32_t fraction = bits & 0x7FFFFF;
	if (exponent == 0xFF) {
		/* Infinity, or a NaN with its payload, made quiet as the hardware makes it. */
		result = 0x7FF0000000000000u | (uint64_t)fraction << 29 |
			 (fraction ? 0x0008000000000000u : 0);
	} else if (exponent != 0) {
		/* Normal: the exponent rebiased from 127 to 1023. */
		result = (uint64_t)(exponent + 1023 - 127) << 52 | (uint64_t)fraction << 29;
	} else if (fraction != 0) {
		/* Subnormal, fraction * 2^-149: normal as a double, its leading one moved to
		   bit 23 and dropped. */
		int shift = __builtin_clz(fraction) - 8;
		result = (uint64_t)(1023 - 126 - shift) << 52 |
			 (uint64_t)(fraction << shift & 0x7FFFFF) << 29;
	} else {
		result = 0;
	}
	result |= (uint64_t)(bits >> 31) << 63;
	memcpy(&converted, &result, sizeof converted);
	return converted;
}
