/* QuorvelGBA toolchain - tonc API: the keys, read once a frame by key_poll, which keeps the
   frame before too, so that a key's change between the two can be asked. */
#ifndef TONC_INPUT
#define TONC_INPUT

#include "tonc_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The bit numbers of the keys, for bit_tribool and the tribool functions. */
typedef enum eKeyIndex {
	KI_A = 0, KI_B, KI_SELECT, KI_START, KI_RIGHT, KI_LEFT, KI_UP, KI_DOWN, KI_R, KI_L,
	KI_MAX
} eKeyIndex;

/* The keys held at the last key_poll and at the one before; a set bit is a held key. */
extern u16 __key_curr, __key_prev;

/* The keys held now, read straight from the register. */
#define KEY_DOWN_NOW(key) (~REG_KEYINPUT & (key))
#define KEY_UP_NOW(key) (REG_KEYINPUT & (key))

/* Reads the keys: what was current becomes the previous state. */
void key_poll(void);
/* Keys held for `delay` frames repeat every `repeat` frames from then on (key_repeat);
   the defaults are 60 and 30. */
void key_repeat_limits(uint delay, uint repeat);
/* Of `key`, those that were pressed this frame or repeat this frame. */
u32 key_repeat(u32 key);
/* Waits until one of `key` is pressed: polls once a frame with VBlankIntrWait, so the
   VBlank interrupt must be on. */
void key_wait_till_hit(u16 key);

INLINE u32 key_curr_state(void) { return __key_curr; }
INLINE u32 key_prev_state(void) { return __key_prev; }
INLINE u32 key_is_down(u32 key) { return __key_curr & key; }
INLINE u32 key_is_up(u32 key) { return ~__key_curr & key; }
INLINE u32 key_was_down(u32 key) { return __key_prev & key; }
INLINE u32 key_was_up(u32 key) { return ~__key_prev & key; }
/* Changed, held in both frames, pressed this frame, released this frame. */
INLINE u32 key_transit(u32 key) { return (__key_curr ^ __key_prev) & key; }
INLINE u32 key_held(u32 key) { return (__key_curr & __key_prev) & key; }
INLINE u32 key_hit(u32 key) { return (__key_curr & ~__key_prev) & key; }
INLINE u32 key_released(u32 key) { return (~__key_curr & __key_prev) & key; }

/* +1, 0 or -1 for a pair of keys: right/left, down/up, R/L, A/B. */
INLINE int key_tri_horz(void) { return bit_tribool(__key_curr, KI_RIGHT, KI_LEFT); }
INLINE int key_tri_vert(void) { return bit_tribool(__key_curr, KI_DOWN, KI_UP); }
INLINE int key_tri_shoulder(void) { return bit_tribool(__key_curr, KI_R, KI_L); }
INLINE int key_tri_fire(void) { return bit_tribool(__key_curr, KI_A, KI_B); }

#ifdef __cplusplus
}
#endif

#endif
