// Benchmarks of the engine's hot spots: the date-stamp scan over one read window, and the ordering
// plus the suffix pass over a large batch.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/date_stamp.h"
#include "engine/rename_batch.h"
#include "engine/suffix.h"

namespace tokivo {
namespace {

// A window of camera-like bytes with no date text in it: every offset is tried.
std::vector<char> WindowWithoutDate() {
  std::vector<char> window(kReadWindowBytes);
  std::mt19937 random(7);
  for (auto& byte : window) {
    byte = static_cast<char>(random() & 0xFF);
    if (byte == ':' || byte == ' ') byte = 'x';  // keep the separator pre-check busy but failing
  }
  return window;
}

// A window with three date texts near the start, as a camera writes its Exif block.
std::vector<char> CameraWindow() {
  std::vector<char> window = WindowWithoutDate();
  const char* dates[] = {"2009:01:18 10:22:23", "2009:01:18 10:22:23", "2009:01:18 10:22:24"};
  std::size_t at = 180;
  for (const char* date : dates) {
    std::memcpy(window.data() + at, date, kCandidateBytes);
    window[at + kCandidateBytes] = '\0';
    at += 120;
  }
  return window;
}

void BM_ScanWindowWithoutDate(benchmark::State& state) {
  const std::vector<char> window = WindowWithoutDate();
  DateStamp found[kMaxStampsPerFile];
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindDateStamps(window.data(), window.size(), found));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(window.size()));
}
BENCHMARK(BM_ScanWindowWithoutDate);

void BM_ScanCameraWindow(benchmark::State& state) {
  const std::vector<char> window = CameraWindow();
  DateStamp found[kMaxStampsPerFile];
  for (auto _ : state) {
    const int count = FindDateStamps(window.data(), window.size(), found);
    benchmark::DoNotOptimize(LatestDateStamp(found, count));
  }
}
BENCHMARK(BM_ScanCameraWindow);

// 100,000 planned targets in a few folders, many sharing a second, in collection order.
RenameBatch LargeBatch(int32_t suffixMode) {
  RenameBatch batch;
  batch.suffixMode = suffixMode;
  StartList(batch);
  std::mt19937 random(11);
  constexpr int kEntries = 100000;
  for (int i = 0; i < kEntries; ++i) {
    AppendPath(batch,
               "/photos/card" + std::to_string(i % 4) + "/IMG_" + std::to_string(i) + ".JPG");
  }
  for (int i = 0; i < kEntries; ++i) {
    if (i % 50 == 0) continue;  // a few without a date
    const int second = static_cast<int>(random() % 20000);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2009%02d%02d_%02d%02d%02d", 1 + second % 12,
                  1 + second % 28, second / 3600 % 24, second / 60 % 60, second % 60);
    batch.list->SetPlan(static_cast<std::size_t>(i), std::nullopt,
                        "/photos/card" + std::to_string(i % 4) + "/" + stamp + ".JPG");
  }
  return batch;
}

void BM_SortAndSuffix100k(benchmark::State& state) {
  const RenameBatch original = LargeBatch(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    RenameBatch batch = original;
    state.ResumeTiming();
    SortByTarget(batch);
    ApplySameTimeSuffixes(batch);
    benchmark::DoNotOptimize(batch.list->size());
  }
}
BENCHMARK(BM_SortAndSuffix100k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tokivo

BENCHMARK_MAIN();
