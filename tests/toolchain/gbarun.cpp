// QuorvelGBA tests - a headless GBA on libmgba: boot an image, run frames, look at it.
#include "gbarun.h"

// flags.h fixes the layout of the core structures; it must precede every other mGBA header.
#include <mgba/flags.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/internal/arm/arm.h>
#include <mgba/internal/gba/gba.h>
#include <mgba-util/vfs.h>

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The image being run; mGBA's logger is one for the whole process.
std::vector<debugmessage>* currentlog = nullptr;

loglevel levelof(mLogLevel level) {
  switch (level) {
    case mLOG_FATAL:
      return loglevel::fatal;
    case mLOG_ERROR:
      return loglevel::error;
    case mLOG_WARN:
      return loglevel::warn;
    case mLOG_INFO:
      return loglevel::info;
    case mLOG_DEBUG:
      return loglevel::debug;
    default:
      return loglevel::other;
  }
}

// Keeps what the program sends to the debug log ("GBA Debug"); mGBA's own messages about
// unusual I/O accesses would go to stdout by default, and the tests read results, not those.
void keepdebuglog(mLogger*, int category, mLogLevel level, const char* format, va_list args) {
  if (!currentlog || std::string(mLogCategoryName(category)) != "GBA Debug") {
    return;
  }
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  currentlog->push_back({levelof(level), text});
}

mLogger debuglogger = {keepdebuglog, nullptr};

// The bus's halfword store, and one that drops the debug log's enable write.
void (*busstore16)(ARMCore*, uint32_t, int16_t, int*) = nullptr;

void storewithoutdebuglog(ARMCore* cpu, uint32_t address, int16_t value, int* cycles) {
  if (address != 0x04FFF780) {
    busstore16(cpu, address, value, cycles);
  }
}

}  // namespace

gbarun::gbarun(const std::string& path, bootmode mode) {
  currentlog = &debuglog_;
  mLogSetDefaultLogger(&debuglogger);
  mCore* core = mCoreFind(path.c_str());
  if (!core) {
    error_ = "mCoreFind: not a GBA image: " + path;
    return;
  }
  if (!core->init(core)) {
    error_ = "mCore init failed";
    return;
  }
  core->desiredVideoDimensions(core, &width_, &height_);
  video_.assign(size_t(width_) * height_, 0);
  core->setVideoBuffer(core, reinterpret_cast<color_t*>(video_.data()), width_);
  mCoreInitConfig(core, nullptr);

  // mGBA guesses the mode of an image of 256 KiB or less from its code; the tests choose.
  VFile* vf = VFileOpen(path.c_str(), O_RDONLY);
  if (!vf) {
    error_ = "cannot open " + path;
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return;
  }
  GBA* gba = static_cast<GBA*>(core->board);
  bool loaded = mode == bootmode::multiboot ? GBALoadMB(gba, vf) : GBALoadROM(gba, vf);
  if (!loaded) {
    error_ = std::string(mode == bootmode::multiboot ? "GBALoadMB" : "GBALoadROM") +
             " failed for " + path;
    vf->close(vf);
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return;
  }
  core->reset(core);
  core_ = core;
}

gbarun::~gbarun() {
  if (currentlog == &debuglog_) {
    currentlog = nullptr;
  }
  if (core_) {
    // core->deinit leaves the configuration that mCoreInitConfig made; it is freed here.
    mCoreConfigDeinit(&core_->config);
    core_->deinit(core_);
  }
}

void gbarun::frames(unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    core_->runFrame(core_);
  }
}

void gbarun::keys(uint32_t mask) { core_->setKeys(core_, mask); }

uint8_t gbarun::read8(uint32_t address) {
  return static_cast<uint8_t>(core_->busRead8(core_, address));
}

uint16_t gbarun::read16(uint32_t address) {
  return static_cast<uint16_t>(core_->busRead16(core_, address));
}

uint32_t gbarun::read32(uint32_t address) { return core_->busRead32(core_, address); }

void gbarun::fill(uint32_t from, uint32_t to, uint32_t value) {
  for (uint32_t address = from; address < to; address += 4) {
    core_->busWrite32(core_, address, value);
  }
}

uint32_t gbarun::pixel(unsigned x, unsigned y) const {
  // The top byte carries the renderer's flag bits, not colour.
  return video_.at(size_t(y) * width_ + x) & 0xFFFFFF;
}

bool gbarun::screenshot(const std::string& path) {
  VFile* vf = VFileOpen(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY);
  if (!vf) {
    return false;
  }
  bool done = mCoreTakeScreenshotVF(core_, vf);
  return vf->close(vf) && done;
}

uint32_t gbacolor(uint16_t bgr555) {
  uint32_t r = bgr555 & 0x1F;
  uint32_t g = (bgr555 >> 5) & 0x1F;
  uint32_t b = (bgr555 >> 10) & 0x1F;
  return (r << 3) | (g << 11) | (b << 19);
}

bool samecolor(uint32_t a, uint32_t b) { return (a & 0xF8F8F8) == (b & 0xF8F8F8); }

std::optional<programend> gbarun::ending() const {
  static const std::string ended = "The program ended: ";
  static const std::string exitstatus = "exit status ";
  if (debuglog_.empty() || debuglog_.back().text.compare(0, ended.size(), ended) != 0) {
    return std::nullopt;
  }
  programend end;
  end.how = debuglog_.back().text.substr(ended.size());
  if (end.how.compare(0, exitstatus.size(), exitstatus) == 0 && end.how.back() == '.') {
    std::string number = end.how.substr(exitstatus.size(), end.how.size() - exitstatus.size() - 1);
    char* rest = nullptr;
    long value = std::strtol(number.c_str(), &rest, 10);
    if (!number.empty() && *rest == '\0') {
      end.exitstatus = static_cast<int>(value);
    }
  }
  return end;
}

int programend::shellstatus() const {
  static const std::string signal = "signal ";
  if (exitstatus) {
    return *exitstatus & 0xFF;
  }
  if (how.compare(0, signal.size(), signal) == 0) {
    return 128 + std::atoi(how.c_str() + signal.size());
  }
  return 128 + 6;
}

bool gbarun::haltedforgood() {
  ARMCore* cpu = static_cast<GBA*>(core_->board)->cpu;
  return cpu->halted && read16(0x04000208) == 0 && read16(0x04000200) == 0;
}

void gbarun::hidedebuglog() {
  ARMCore* cpu = static_cast<GBA*>(core_->board)->cpu;
  if (cpu->memory.store16 != storewithoutdebuglog) {
    busstore16 = cpu->memory.store16;
    cpu->memory.store16 = storewithoutdebuglog;
  }
}
