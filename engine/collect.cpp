// The collection walk: dropped files and folders become entries of the batch's list.
#include "engine/collect.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/path_split.h"
#include "platform/processors.h"

namespace tokivo {

namespace {

bool IsJpgLetters(std::string_view extension) {
  auto is = [](char byte, char lower) { return byte == lower || byte == lower - ('a' - 'A'); };
  return extension.size() >= 4 && is(extension[1], 'j') && is(extension[2], 'p') &&
         is(extension[3], 'g');
}

// A name as a folder's listing gives it, which holds no separator.
bool IsJpgFileName(std::string_view name) { return IsJpgLetters(SplitPath(name).extension); }

// parent + separator + name, composed in one string.
std::string ChildPath(const std::string& parent, std::string_view name) {
  std::string child;
  child.reserve(parent.size() + 1 + name.size());
  child += parent;
  child += kPathSeparator;
  child += name;
  return child;
}

// Adds each path to the batch's list at once.
class IntoList : public CollectedPaths {
 public:
  IntoList(RenameBatch& batch, BatchProgress& progress) : batch_(batch), progress_(progress) {}
  void Add(std::string path) override {
    AppendPath(batch_, path);
    progress_.Progress(BatchStage::kCollect, batch_.entryCount, 0);
  }

 private:
  RenameBatch& batch_;
  BatchProgress& progress_;
};

// Listings of folders made ahead of the walk, on a thread of their own: while the walk goes
// through one folder, the next folder it will enter there is listed, so that the walk's thread,
// which the readers follow, does not wait for the kernel's listing (a quarter of its time on a
// tree of small folders; more on a share, where a listing waits on the wire). A listing is a
// snapshot either way, one made ahead a moment sooner (one made over a second before the walk
// comes is made again); what was not listed ahead, or could not be, the walk lists itself. The
// thread starts at the first folder wanted, and only where a processor is free for it: on two, the
// readers and the walk keep both busy, and the hand-overs to a third thread only cost (a dry run of
// 100,000 files in 1,000 folders took 4 % longer).
class ListingsAhead {
 public:
  using Entries = std::vector<std::pair<std::string, bool>>;  // name, is a folder

  explicit ListingsAhead(FileSystem& files) : files_(files) {}
  ~ListingsAhead() {
    if (!thread_.joinable()) return;
    bool ended = false;
    {
      std::unique_lock<std::mutex> lock(shared_->mutex);
      shared_->stopped = true;
      shared_->wanted.clear();
      shared_->changed.notify_all();
      // A listing that hangs (a dead share) is left to end on its own.
      ended = shared_->changed.wait_for(lock, kLeftAfter, [this] { return !shared_->running; });
    }
    if (ended) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }
  ListingsAhead(const ListingsAhead&) = delete;
  ListingsAhead& operator=(const ListingsAhead&) = delete;

  // The walk will list `path` soon. Nothing when no thread can be had.
  void Want(std::string path) {
    if (!thread_.joinable() && !Start()) return;
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->wanted.push_back(std::move(path));
    shared_->changed.notify_one();
  }

  // The listing of `path` into `entries`, as the file system's listing gives it; false when the
  // folder cannot be listed, or once `stopRequested` says yes while its listing is being made.
  template <typename StopRequested>
  bool List(const std::string& path, Entries& entries, const StopRequested& stopRequested) {
    entries.clear();
    if (thread_.joinable()) {
      std::unique_lock<std::mutex> lock(shared_->mutex);
      for (;;) {
        if (const auto found = shared_->made.find(path); found != shared_->made.end()) {
          Made made = std::move(found->second);
          shared_->made.erase(found);
          // A listing made long before the walk came (a large sub-folder walked meanwhile) is
          // made again: it stays a snapshot of the moment the walk gets there.
          if (std::chrono::steady_clock::now() - made.at <= kFreshFor) {
            entries = std::move(made.entries);
            return made.listed;
          }
          break;
        }
        if (shared_->busy != path) break;
        if (stopRequested()) return false;
        shared_->changed.wait_for(lock, kStopTick);
      }
      // Not listed ahead: listed here, and not ahead any more.
      auto& wanted = shared_->wanted;
      if (const auto at = std::find(wanted.begin(), wanted.end(), path); at != wanted.end()) {
        wanted.erase(at);
      }
    }
    return ListInto(files_, path, entries);
  }

 private:
  static constexpr std::chrono::milliseconds kLeftAfter{200};
  static constexpr std::chrono::milliseconds kFreshFor{1000};
  static constexpr std::chrono::milliseconds kStopTick{50};

  struct Made {
    bool listed = false;
    Entries entries;
    std::chrono::steady_clock::time_point at;  // when the listing was made
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> wanted;
    std::unordered_map<std::string, Made> made;
    std::string busy;  // the folder being listed now
    bool stopped = false;
    bool running = true;
  };

  // The file system's listing of `path`, appended to `entries`.
  static bool ListInto(FileSystem& files, const std::string& path, Entries& entries) {
    return files.ListFolder(path, [&entries](std::string_view name, bool isFolder) {
      entries.emplace_back(name, isFolder);
    });
  }

  bool Start() {
    if (failed_ || ProcessorsToRunOn() <= 2) {
      failed_ = true;
      return false;
    }
    try {
      shared_ = std::make_shared<Shared>();
      thread_ = std::thread([shared = shared_, &files = files_] { Run(*shared, files); });
      return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    failed_ = true;
    shared_.reset();
    return false;
  }

  static void Run(Shared& s, FileSystem& files) {
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
      s.changed.wait(lock, [&s] { return s.stopped || !s.wanted.empty(); });
      if (s.stopped) break;
      s.busy = std::move(s.wanted.front());
      s.wanted.pop_front();
      lock.unlock();
      Made made;
      bool kept = true;
      try {
        made.listed = ListInto(files, s.busy, made.entries);
        made.at = std::chrono::steady_clock::now();
      } catch (...) {
        kept = false;  // the walk lists it itself
      }
      lock.lock();
      try {
        if (kept && !s.stopped) s.made.emplace(s.busy, std::move(made));
      } catch (const std::bad_alloc&) {
      }
      s.busy.clear();
      s.changed.notify_all();
    }
    s.running = false;
    s.changed.notify_all();
  }

  FileSystem& files_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool failed_ = false;
};

// One walk from a dropped path. `branch` holds the folders being walked above the current one, so
// that a folder reached again through a link below itself is not entered: a cycle of links ends
// at once. A folder reached twice on different branches is walked twice, as the walk keeps no
// other record.
class Walk {
 public:
  Walk(FileSystem& files, BatchProgress& progress, CollectedPaths& into)
      : files_(files), progress_(progress), into_(into) {}

  // `listedAsFolder`: the parent's listing already said that the path is a folder (links followed,
  // as the folder test follows them), so it is not asked again.
  void Path(const std::string& path, int depth, bool listedAsFolder = false) {
    if (depth >= kDepthLimit || progress_.StopRequested()) {
      return;
    }
    if (!listedAsFolder && !files_.IsFolderOrUnreadable(path)) {
      if (IsJpgName(path)) {
        into_.Add(path);  // a dropped file: no leading full stop test
      }
      return;
    }
    // A folder, or a path that cannot be read: its listing then does not start and adds nothing.
    const std::optional<FileIdentity> folder = files_.IdentityOf(path);
    if (folder && std::find(branch_.begin(), branch_.end(), *folder) != branch_.end()) {
      return;  // already being walked higher up on this branch
    }
    if (folder) branch_.push_back(*folder);
    into_.BeforeListing();
    ListingsAhead::Entries entries;
    ahead_.List(path, entries, [this] { return progress_.StopRequested(); });
    // ".", ".." and every hidden name are skipped.
    const auto walked = [](std::string_view name) { return !name.empty() && name.front() != '.'; };
    // The next folder this walk will enter here, from `from` on, is listed ahead.
    const auto wantNextFolder = [&](std::size_t from) {
      if (depth + 1 >= kDepthLimit) return;
      for (std::size_t k = from; k < entries.size(); ++k) {
        if (entries[k].second && walked(entries[k].first)) {
          ahead_.Want(ChildPath(path, entries[k].first));
          return;
        }
      }
    };
    wantNextFolder(0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::string_view name = entries[k].first;
      if (!walked(name) || progress_.StopRequested()) {
        continue;  // nothing more once a stop is asked for
      }
      if (entries[k].second) {
        wantNextFolder(k + 1);
        Path(ChildPath(path, name), depth + 1, true);
      } else if (IsJpgFileName(name)) {
        into_.Add(ChildPath(path, name));
      }
    }
    if (folder) branch_.pop_back();
  }

 private:
  FileSystem& files_;
  BatchProgress& progress_;
  CollectedPaths& into_;
  std::vector<FileIdentity> branch_;
  ListingsAhead ahead_{files_};
};

}  // namespace

bool IsJpgName(std::string_view path) {
  // Only the name counts: a long folder part never hides a .jpg that has to be refused.
  return IsJpgFileName(LastComponent(path));
}

void CollectPath(const std::string& path, int depth, RenameBatch& batch, FileSystem& files,
                 BatchProgress& progress) {
  IntoList into(batch, progress);
  Walk(files, progress, into).Path(path, depth);
}

void CollectPath(const std::string& path, int depth, FileSystem& files, BatchProgress& progress,
                 CollectedPaths& into) {
  Walk(files, progress, into).Path(path, depth);
}

}  // namespace tokivo
