/* QuorvelGBA toolchain - gbalibs: the BIOS calls of both libraries' system-call headers.

   Each is a Thumb function in a section of its own, so that --gc-sections keeps only the
   calls a program makes. The arguments are already where the BIOS function reads them
   (r0 to r3, in the order both libraries' prototypes give them), so most are the SWI and
   `bx lr`, which returns to ARM and Thumb callers alike; the linker's interworking stubs
   bring ARM callers here. A Thumb SWI's number is its 8-bit comment. The BIOS keeps r4 to
   r11 and may change r0 to r3 and r12, as the AAPCS lets any call do. */
	.syntax unified
	.thumb

/* NAME, in section .text.NAME: a global Thumb function. */
.macro function name
	.section .text.\name, "ax", %progbits
	.global \name
	.type \name, %function
	.thumb_func
	.align 1
\name:
.endm

/* NAME: SWI NUMBER, then return. */
.macro swicall name, number
	function \name
	swi \number
	bx lr
	.size \name, . - \name
.endm

/* SoftReset: restarts at the entry that the byte at 0x03007FFA chooses (0 the cartridge,
   else EWRAM), as it stands. */
	function SoftReset
	swi 0x00
	.size SoftReset, . - SoftReset

/* gbalibs_SoftResetFlag(flag), libgba's SoftReset: writes the flag at 0x03007FFA first. */
	function gbalibs_SoftResetFlag
	ldr r1, =0x03007FFA
	strb r0, [r1]
	swi 0x00
	.size gbalibs_SoftResetFlag, . - gbalibs_SoftResetFlag
	.pool

	swicall RegisterRamReset, 0x01
	swicall Halt, 0x02
	swicall Stop, 0x03
	swicall IntrWait, 0x04
	swicall VBlankIntrWait, 0x05

/* Div(numerator, denominator): the BIOS leaves the quotient in r0, the remainder in r1 and
   the absolute quotient in r3; Mod/DivMod and DivAbs return those. DivArm takes the two in
   the other order (swi 0x07). */
	swicall Div, 0x06
	function DivMod
	.global Mod
	.type Mod, %function
	.thumb_set Mod, DivMod
	swi 0x06
	movs r0, r1
	bx lr
	.size DivMod, . - DivMod
	function DivAbs
	swi 0x06
	movs r0, r3
	bx lr
	.size DivAbs, . - DivAbs
	swicall DivArm, 0x07
	function DivArmMod
	swi 0x07
	movs r0, r1
	bx lr
	.size DivArmMod, . - DivArmMod
	function DivArmAbs
	swi 0x07
	movs r0, r3
	bx lr
	.size DivArmAbs, . - DivArmAbs

/* DivSafe: Div that returns INT_MAX for a numerator of 0 or more and INT_MIN for a
   negative one when the denominator is 0, where the BIOS would never return. */
	function DivSafe
	cmp r1, #0
	beq 1f
	swi 0x06
	bx lr
1:	ldr r1, =0x7FFFFFFF
	asrs r0, r0, #31
	subs r0, r1, r0
	bx lr
	.size DivSafe, . - DivSafe
	.pool

	swicall Sqrt, 0x08

/* ArcTan's result is a signed halfword, ArcTan2's an unsigned one: widened to the full
   register, as the AAPCS has a callee return narrow values. */
	function ArcTan
	swi 0x09
	lsls r0, r0, #16
	asrs r0, r0, #16
	bx lr
	.size ArcTan, . - ArcTan
	function ArcTan2
	swi 0x0A
	lsls r0, r0, #16
	lsrs r0, r0, #16
	bx lr
	.size ArcTan2, . - ArcTan2

	swicall CpuSet, 0x0B
	swicall CpuFastSet, 0x0C
	swicall BiosCheckSum, 0x0D
	swicall BgAffineSet, 0x0E
	swicall ObjAffineSet, 0x0F
	swicall BitUnPack, 0x10
	swicall LZ77UnCompWram, 0x11
	swicall LZ77UnCompVram, 0x12
	swicall HuffUnComp, 0x13
	swicall RLUnCompWram, 0x14
	swicall RLUnCompVram, 0x15
	swicall Diff8bitUnFilterWram, 0x16
	swicall Diff8bitUnFilterVram, 0x17
	swicall Diff16bitUnFilter, 0x18
	swicall SoundBias, 0x19
	swicall SoundDriverInit, 0x1A
	swicall SoundDriverMode, 0x1B
	swicall SoundDriverMain, 0x1C
	swicall SoundDriverVSync, 0x1D
	swicall SoundChannelClear, 0x1E
	swicall MidiKey2Freq, 0x1F
	swicall MultiBoot, 0x25
	function HardReset
	swi 0x26
	.size HardReset, . - HardReset
	swicall SoundDriverVSyncOff, 0x28
	swicall SoundDriverVSyncOn, 0x29

/* VBlankIntrDelay(count): waits for `count` vertical blanks. */
	function VBlankIntrDelay
	push {r4, lr}
	movs r4, r0
	b 2f
1:	swi 0x05
	subs r4, r4, #1
2:	cmp r4, #0
	bne 1b
	pop {r4}
	pop {r0}
	bx r0
	.size VBlankIntrDelay, . - VBlankIntrDelay
