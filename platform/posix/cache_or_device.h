// Whether a head reader asks the page cache alone first, or reads each file as from the device.
#pragma once

namespace tokivo {

// A read that asks the page cache alone gives at once what the cache holds, and says when the rest
// would wait for the device; a file read from the device is best advised before its first read
// (a call that costs as much as a read of a cached head). One file missing from the cache says
// little (its pages reclaimed, or one marked for the kernel's read-ahead, which such a read will
// not start): the reader turns to the device's way after two in a row, as on a card just mounted
// or an archive not touched for months. From then on every 32nd file asks the cache first again
// (advised first, so that where it misses the device reads only the bytes asked for), and one found
// whole there turns the reader back: a batch may reach cached folders after cold ones.
class CacheOrDevice {
 public:
  // At a file's open: true when its reads ask the page cache first.
  bool CacheFirst() { return !fromDevice_ || ++sinceAsked_ % kAskAgainEvery == 0; }
  // After a file whose reads asked the cache first: whether it held every byte they asked for.
  void Heard(bool wholeInCache) {
    if (wholeInCache) {
      missesInARow_ = 0;
      sinceAsked_ = 0;
      fromDevice_ = false;
    } else if (++missesInARow_ >= kMissesInARow) {
      fromDevice_ = true;
    }
  }
  bool fromDevice() const { return fromDevice_; }

 private:
  static constexpr int kMissesInARow = 2;
  static constexpr int kAskAgainEvery = 32;
  int missesInARow_ = 0;
  int sinceAsked_ = 0;
  bool fromDevice_ = false;
};

}  // namespace tokivo
