#include "base/worker_threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>

namespace common {

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    const int count = CPU_COUNT(&cores);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

WorkerPool::WorkerPool(std::size_t count, unsigned threads, std::size_t ahead,
                       std::function<bool(std::size_t)> on_main,
                       std::function<void(std::size_t)> make)
    : count_(count),
      ahead_(ahead),
      on_main_(std::move(on_main)),
      make_(std::move(make)),
      done_(ahead, 0) {
  // Started with the signals blocked, which they keep; the main flow's
  // mask is put back at once.
  const sigset_t noted = NotedSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &noted, &before);
  try {
    for (unsigned i = 0; i < threads; ++i) {
      threads_.emplace_back([this] { Work(); });
    }
  } catch (const std::system_error&) {
    // The threads started do the work; with none, the main flow does.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WorkerPool::~WorkerPool() {
  {
    const std::scoped_lock lock(mutex_);
    stop_ = true;
    given_up_ = true;
  }
  room_.notify_all();
  threads_.clear();  // each joins
}

void WorkerPool::Work() {
  MarkWorkerThread(given_up_);
  std::unique_lock lock(mutex_);
  for (;;) {
    room_.wait(lock, [this] {
      return stop_ || next_ >= count_ || next_ < taken_ + ahead_;
    });
    if (stop_ || next_ >= count_) return;
    const std::size_t i = next_++;
    if (on_main_(i)) continue;
    lock.unlock();
    make_(i);
    lock.lock();
    done_[i % ahead_] = 1;
    made_.notify_one();  // only the main flow waits for it
  }
}

void WorkerPool::Await(std::size_t i) {
  std::unique_lock lock(mutex_);
  if (threads_.empty() || on_main_(i)) {
    lock.unlock();
    make_(i);
    return;
  }
  made_.wait(lock, [this, i] { return done_[i % ahead_] != 0; });
}

void WorkerPool::Taken(std::size_t i) {
  {
    const std::scoped_lock lock(mutex_);
    done_[i % ahead_] = 0;
    taken_ = i + 1;
  }
  room_.notify_one();  // room for one piece more
}

namespace {

// The runs of MakeInRuns and the pieces made, shared by its threads.
class RunDealer {
 public:
  RunDealer(std::size_t count, unsigned threads,
            const std::function<bool(std::size_t)>& on_main,
            const std::function<bool(std::size_t, std::size_t)>& make)
      : count_(count), make_(make), made_(count, 0) {
    // The pieces of the threads, about as many to each, in runs that
    // stop short of a piece of the main flow's.
    std::size_t shared = 0;
    for (std::size_t i = 0; i < count; ++i) shared += on_main(i) ? 0 : 1;
    const std::size_t each = (shared + threads - 1) / std::max(threads, 1u);
    for (std::size_t i = 0; i < count; ++i) {
      if (on_main(i)) {
        runs_.push_back({i, i, i + 1});
        main_runs_.push_back(runs_.size() - 1);
        continue;
      }
      if (runs_.empty() || runs_.back().end != i ||
          on_main(runs_.back().begin) ||
          runs_.back().end - runs_.back().begin >= each) {
        runs_.push_back({i, i, i});
        dealt_.push_back(runs_.size() - 1);
      }
      runs_.back().end = i + 1;
    }
  }

  // A thread's work: runs until none is left.
  void Work() {
    std::unique_lock lock(mutex_);
    for (std::size_t run = 0; TakeRun(run);) {
      while (runs_[run].next < std::min(runs_[run].end, limit_)) {
        const std::size_t i = runs_[run].next++;
        lock.unlock();
        const bool made = make_(run, i);
        lock.lock();
        Made(run, i, made);
      }
    }
  }

  // The main flow's pieces, each when those before it are made.
  void WorkOnMain() {
    for (const std::size_t run : main_runs_) {
      std::unique_lock lock(mutex_);
      const std::size_t i = runs_[run].begin;
      main_waits_ = i;
      ready_.wait(lock, [&] { return limit_ <= i || ReadyBefore(i); });
      main_waits_ = kNone;
      if (limit_ <= i) return;
      runs_[run].next = i + 1;
      lock.unlock();
      const bool made = make_(run, i);
      lock.lock();
      Made(run, i, made);
    }
  }

  // Stops the pieces not yet begun.
  void Stop() {
    const std::scoped_lock lock(mutex_);
    limit_ = 0;
  }

  // The runs with a piece made, in order.
  std::vector<PieceRun> Runs() {
    const std::scoped_lock lock(mutex_);
    std::vector<PieceRun> runs;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      if (runs_[r].next > runs_[r].begin) {
        runs.push_back({r, runs_[r].begin, runs_[r].next});
      }
    }
    std::sort(
        runs.begin(), runs.end(),
        [](const PieceRun& a, const PieceRun& b) { return a.begin < b.begin; });
    return runs;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Run {
    std::size_t begin;
    std::size_t next;  // the next piece to make
    std::size_t end;
  };

  // A run to make next: one dealt out, else the later half of the run with
  // most left (a run of the main flow's has one piece).
  bool TakeRun(std::size_t& run) {
    if (next_dealt_ < dealt_.size()) {
      run = dealt_[next_dealt_++];
      return true;
    }
    std::size_t most = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const std::size_t end = std::min(runs_[r].end, limit_);
      const std::size_t left = end > runs_[r].next ? end - runs_[r].next : 0;
      if (left > most) {
        most = left;
        run = r;
      }
    }
    if (most < 2) return false;
    const std::size_t half = runs_[run].next + (most + 1) / 2;
    const std::size_t end = runs_[run].end;
    runs_[run].end = half;
    runs_.push_back({half, half, end});
    run = runs_.size() - 1;
    return true;
  }

  void Made(std::size_t run, std::size_t i, bool made) {
    made_[i] = 1;
    if (!made) {
      limit_ = std::min(limit_, i + 1);
      runs_[run].end = i + 1;
    }
    if (main_waits_ != kNone &&
        (limit_ <= main_waits_ || ReadyBefore(main_waits_))) {
      ready_.notify_one();
    }
  }

  // Whether the pieces before `i` are made (those of the main flow's that
  // come before it are).
  bool ReadyBefore(std::size_t i) {
    while (made_before_ < i && made_[made_before_] != 0) ++made_before_;
    return made_before_ >= i;
  }

  const std::size_t count_;
  const std::function<bool(std::size_t, std::size_t)>& make_;
  std::mutex mutex_;
  std::condition_variable ready_;   // for the main flow: its turn
  std::vector<Run> runs_;           // by number
  std::vector<std::size_t> dealt_;  // the threads' first runs
  std::size_t next_dealt_ = 0;
  std::vector<std::size_t> main_runs_;  // the main flow's, in order
  std::vector<char> made_;              // by piece
  std::size_t made_before_ = 0;         // the pieces before it are made
  std::size_t limit_ = count_;          // no piece from here on is begun
  std::size_t main_waits_ = kNone;      // for the pieces before it
};

}  // namespace

std::vector<PieceRun> MakeInRuns(
    std::size_t count, unsigned threads,
    const std::function<bool(std::size_t)>& on_main,
    const std::function<bool(std::size_t, std::size_t)>& make) {
  if (threads <= 1 || count <= 1) {
    // One run of the pieces in a row, on the main flow.
    std::size_t end = 0;
    while (end < count && make(0, end)) ++end;
    return count == 0 ? std::vector<PieceRun>()
                      : std::vector<PieceRun>{{0, 0, std::min(end + 1, count)}};
  }
  RunDealer dealer(count, threads, on_main, make);
  std::atomic<bool> given_up = false;
  std::vector<std::jthread> workers;
  {
    const sigset_t noted = NotedSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &noted, &before);
    try {
      for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
          MarkWorkerThread(given_up);
          dealer.Work();
        });
      }
    } catch (const std::system_error&) {
      // The threads started do the work; with none, the main flow does.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  // Should the main flow's part leave early, the threads end at once.
  struct GiveUp {
    RunDealer& dealer;
    std::atomic<bool>& given_up;
    std::vector<std::jthread>& workers;
    ~GiveUp() {
      if (std::uncaught_exceptions() > 0) {
        dealer.Stop();
        given_up = true;
      }
      workers.clear();  // each joins
    }
  } give_up{dealer, given_up, workers};
  if (workers.empty()) dealer.Work();
  dealer.WorkOnMain();
  workers.clear();
  return dealer.Runs();
}

}  // namespace common
