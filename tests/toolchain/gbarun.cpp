// QuorvelGBA tests - a headless GBA on libmgba: boot an image, run frames, look at it.
#include "gbarun.h"

// flags.h fixes the layout of the core structures; it must precede every other mGBA header.
#include <mgba/flags.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/internal/gba/gba.h>
#include <mgba-util/vfs.h>

#include <fcntl.h>

#include <cstdarg>

namespace {

void quietlog(mLogger*, int, mLogLevel, const char*, va_list) {}

mLogger quietlogger = {quietlog, nullptr};

}  // namespace

gbarun::gbarun(const std::string& path, bootmode mode) {
  // mGBA logs every unusual I/O access to stdout by default; the tests read results, not logs.
  mLogSetDefaultLogger(&quietlogger);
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
    core->deinit(core);
    return;
  }
  GBA* gba = static_cast<GBA*>(core->board);
  bool loaded = mode == bootmode::multiboot ? GBALoadMB(gba, vf) : GBALoadROM(gba, vf);
  if (!loaded) {
    error_ = std::string(mode == bootmode::multiboot ? "GBALoadMB" : "GBALoadROM") +
             " failed for " + path;
    vf->close(vf);
    core->deinit(core);
    return;
  }
  core->reset(core);
  core_ = core;
}

gbarun::~gbarun() {
  if (core_) {
    core_->deinit(core_);
  }
}

void gbarun::frames(unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    core_->runFrame(core_);
  }
}

void gbarun::keys(uint32_t mask) {
  core_->setKeys(core_, mask);
}

uint16_t gbarun::read16(uint32_t address) {
  return static_cast<uint16_t>(core_->busRead16(core_, address));
}

uint32_t gbarun::read32(uint32_t address) {
  return core_->busRead32(core_, address);
}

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

bool samecolor(uint32_t a, uint32_t b) {
  return (a & 0xF8F8F8) == (b & 0xF8F8F8);
}
