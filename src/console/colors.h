// QuorvelGBA console - text attribute bits and the seven attributes the tool uses.
#pragma once

#include <cstdint>
#include <string>

// Attribute bits, as the Windows console defines them: four bits of foreground in the low
// nibble, four of background in the high nibble.
constexpr std::uint16_t fgblue = 0x01;
constexpr std::uint16_t fggreen = 0x02;
constexpr std::uint16_t fgred = 0x04;
constexpr std::uint16_t fgintensity = 0x08;
constexpr std::uint16_t bgblue = 0x10;
constexpr std::uint16_t bggreen = 0x20;
constexpr std::uint16_t bgred = 0x40;
constexpr std::uint16_t bgintensity = 0x80;

/// Bright yellow on dark yellow: the banner and the empty lines after it.
constexpr std::uint16_t bannercolor = bgred | bggreen | fgintensity | fgred | fggreen;
/// Bright blue on black: a stage announcement.
constexpr std::uint16_t announcecolor = fgintensity | fgblue;
/// Bright red on black: the wait before a stage command and all that the command prints.
constexpr std::uint16_t stagecolor = fgintensity | fgred;
/// Bright green on black: a stage's success line and the empty line after it.
constexpr std::uint16_t successcolor = fgintensity | fggreen;
/// Bright cyan on black: the diagnosis line of a failed stage.
constexpr std::uint16_t diagnosiscolor = fgintensity | fggreen | fgblue;
/// Bright magenta on black: the key prompt after a diagnosis.
constexpr std::uint16_t promptcolor = fgintensity | fgred | fgblue;
/// Bright magenta on dark magenta: the closing key prompt and the final clearing.
constexpr std::uint16_t closingcolor = bgred | bgblue | fgintensity | fgred | fgblue;

static_assert(bannercolor == 0x6E && announcecolor == 0x09 && stagecolor == 0x0C &&
              successcolor == 0x0A && diagnosiscolor == 0x0B && promptcolor == 0x0D &&
              closingcolor == 0x5D);

/// The SGR escape `ESC[0;<fg>;<bg>m` that draws in a console attribute on an ANSI terminal:
/// red, green and blue bits give 1, 2 and 4 over 30 (foreground) or 40 (background),
/// intensity adds 60.
std::string sgr(std::uint16_t attribute);
