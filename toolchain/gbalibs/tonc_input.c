/* QuorvelGBA toolchain - gbalibs, tonc: the key states of this frame and the one before, and
   the repeat of held keys. */
#include "tonc_bios.h"
#include "tonc_input.h"

u16 __key_curr, __key_prev;

static u8 repeatdelay = 60, repeatperiod = 30;
/* Frames until the held keys next repeat, and whether they repeat this frame. */
static u8 repeatcount;
static u8 repeating;

void key_poll(void)
{
	__key_prev = __key_curr;
	__key_curr = ~REG_KEYINPUT & KEY_MASK;
	repeating = 0;
	if (__key_curr != __key_prev) {
		repeatcount = repeatdelay;
	} else if (__key_curr && repeatcount && --repeatcount == 0) {
		repeating = 1;
		repeatcount = repeatperiod;
	}
}

void key_repeat_limits(uint delay, uint repeat)
{
	repeatdelay = (u8)delay;
	repeatperiod = (u8)repeat;
}

u32 key_repeat(u32 key)
{
	return (repeating ? __key_curr : (__key_curr & ~__key_prev)) & key;
}

void key_wait_till_hit(u16 key)
{
	do {
		VBlankIntrWait();
		key_poll();
	} while (!key_hit(key));
}
