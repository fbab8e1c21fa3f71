// QuorvelGBA tests - a headless GBA on libmgba: boot an image, run frames, look at it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mCore;

/// A level of the emulator's debug log, as a GBA program chooses it.
enum class loglevel { fatal, error, warn, info, debug, other };

/// One message that the program sent to the emulator's debug log.
struct debugmessage {
  loglevel level;
  std::string text;
};

/// How a program ended, as the last line of its debug log says ("The program ended: ...").
struct programend {
  std::string how;                ///< the line after "The program ended: "
  std::optional<int> exitstatus;  ///< N of "exit status N." (return from main, exit)
  /// The status a shell would show: N & 0xFF for an exit, 128 + the signal's number
  /// otherwise (abort() and a failed assert() raise SIGABRT, 6).
  int shellstatus() const;
};

/// How an image is put into the emulated GBA.
enum class bootmode {
  multiboot,  ///< loaded into EWRAM at 0x02000000, as after a multiboot transfer
  cartridge,  ///< mapped at 0x08000000 as a cartridge ROM
};

/// One emulated GBA running one image, without a BIOS file (the built-in BIOS skips the
/// logo check) and without audio or video output beyond the frame buffer.
class gbarun {
 public:
  /// Loads `path` in `mode`; on failure ok() is false and error() says why.
  gbarun(const std::string& path, bootmode mode);
  ~gbarun();
  gbarun(const gbarun&) = delete;
  gbarun& operator=(const gbarun&) = delete;

  /// Whether the image was loaded and the core is ready to run.
  bool ok() const { return core_ != nullptr; }
  /// What went wrong when ok() is false.
  const std::string& error() const { return error_; }

  /// Runs `count` video frames.
  void frames(unsigned count);
  /// Holds down the keys in `mask` from now on (bit 0 A, 1 B, 2 Select, 3 Start, as in
  /// KEYINPUT but set for pressed); 0 releases them all.
  void keys(uint32_t mask);
  /// Reads a byte from the bus as the CPU would see it.
  uint8_t read8(uint32_t address);
  /// Reads a halfword from the bus as the CPU would see it.
  uint16_t read16(uint32_t address);
  /// Reads a word from the bus.
  uint32_t read32(uint32_t address);
  /// Writes `value` to every word in [from, to), e.g. to fill RAM with garbage before the
  /// first frame so that a start-up that forgets to clear or copy something shows it.
  void fill(uint32_t from, uint32_t to, uint32_t value);
  /// The pixel at (x, y) of the last frame as 0xBBGGRR, flag bits removed.
  uint32_t pixel(unsigned x, unsigned y) const;
  /// Frame width and height in pixels.
  unsigned width() const { return width_; }
  unsigned height() const { return height_; }
  /// Writes the last frame to `path` as a PNG; false if that failed.
  bool screenshot(const std::string& path);
  /// The messages the program sent to the debug log so far, in order.
  const std::vector<debugmessage>& debuglog() const { return debuglog_; }
  /// How the program ended, from its last debug log line; nothing while it runs on.
  std::optional<programend> ending() const;
  /// Whether the CPU stopped for good: halted in the BIOS with interrupts off (IME and IE 0),
  /// so that nothing wakes it.
  bool haltedforgood();
  /// From now on the GBA behaves like hardware without the debug log: the write that
  /// enables it goes nowhere, so the log never answers.
  void hidedebuglog();

 private:
  mCore* core_ = nullptr;
  std::string error_;
  unsigned width_ = 0;
  unsigned height_ = 0;
  std::vector<uint32_t> video_;
  std::vector<debugmessage> debuglog_;
};

/// The colour a GBA 15-bit BGR value shows as in pixel(), with the top three bits of each
/// channel kept (the low bits depend on how the emulator widens colours).
uint32_t gbacolor(uint16_t bgr555);

/// Whether two pixel() values agree in the top five bits of every channel.
bool samecolor(uint32_t a, uint32_t b);
