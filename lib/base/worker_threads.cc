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

}  // namespace common
