/* QuorvelGBA toolchain - libgba's text console: stdout on a tiled background.

   consoleDemoInit() shows a console of 30 columns by 20 rows of 8x8 characters on
   background 0 in mode 0 (its map in screen block 4), white on blue, and from then on
   whatever the program writes to stdout (printf, iprintf, puts, putchar, write to descriptor 1) appears there instead of
   in the emulator's debug log; stderr still goes to the log. Text wraps at the right edge
   and scrolls up at the bottom. '\n' starts the next line, '\r' goes to its start, '\t' to
   the next multiple of 4 columns, '\b' back one column. The escapes, with rows and columns
   counted from 0:
     \x1b[y;xH and \x1b[y;xf   put the cursor at row y, column x (\x1b[H at 0, 0)
     \x1b[nA \x1b[nB \x1b[nC \x1b[nD   move it n (1 if left out) up, down, right, left
     \x1b[2J                    clear the console and put the cursor at 0, 0
     \x1b[K                     clear from the cursor to the end of its row
     \x1b[s and \x1b[u           save and restore the cursor's place
   Other escapes, colour ones (\x1b[...m) among them, are read and do nothing. */
#ifndef QUORVELGBA_GBA_CONSOLE_H
#define QUORVELGBA_GBA_CONSOLE_H

#include "gba_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A console on background `background` (0 to 3) with its tiles in character block
   `charBase` and its map in screen block `mapBase`, drawn in 16-colour palette `palette`
   (colour 1 the text; palette 0's colour 0 the backdrop). `font` is NULL for the built-in
   font, or `fontsize` 8x8 glyphs of 1 bit per pixel from ' ' on, a byte per row and bit 0
   the leftmost pixel. It sets up the background's control register but not DISPCNT. */
void consoleInit(int charBase, int mapBase, int background, const u8 *font, int fontsize,
                 int palette);
/* The console in mode 0 on background 0, tiles in block 0 and the map in screen block 4,
   white text on a blue backdrop, and DISPCNT set to show it. */
void consoleDemoInit(void);

#ifdef __cplusplus
}
#endif

#endif
