/* QuorvelGBA toolchain - gbalibs: libgba's key state (gba_input.h). */
#include <gba_input.h>

static u16 held, previous, repeating;
/* Scans to go before the held keys repeat; the delay and rate setRepeat sets. */
static u16 countdown, delay = 60, rate = 30;

void scanKeys(void)
{
	u16 down;
	previous = held;
	held = ~REG_KEYINPUT & 0x03FF;
	down = held & ~previous;
	repeating = down;
	if (held == 0 || down) {
		countdown = delay;
	} else if (--countdown == 0) {
		repeating = held;
		countdown = rate;
	}
}

u16 keysHeld(void)
{
	return held;
}

u16 keysDown(void)
{
	return held & ~previous;
}

u16 keysUp(void)
{
	return previous & ~held;
}

u16 keysDownRepeat(void)
{
	return repeating;
}

void setRepeat(int SetDelay, int SetRepeat)
{
	delay = SetDelay > 0 ? SetDelay : 1;
	rate = SetRepeat > 0 ? SetRepeat : 1;
	countdown = delay;
}
