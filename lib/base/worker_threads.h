// Work shared out over the cores: pieces made side by side on threads of
// their own and taken by the main flow one by one, in their order, so that
// what it makes of them is what it would make of them made one after the
// other.
//
// The threads start with the noted signals blocked (base/signal_flags.h):
// a signal reaches the main flow, whose handler notes it; a piece that
// looks at the flags (ThrowIfInterrupted) then ends with Interrupted, and
// the main flow takes the signal as that piece's turn comes.  A piece whose
// making may wait without end for a signal to end it (a pipe's read) is
// made on the main flow when its turn comes.
#ifndef BASE_WORKER_THREADS_H_
#define BASE_WORKER_THREADS_H_

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/signal_flags.h"

namespace common {

// The cores this process may run on (its affinity), at least 1.
unsigned UsableCores();

// Hands out the pieces [0, count) to up to `threads` threads, each running
// make(i) for the next piece not yet given out while fewer than `ahead`
// pieces are made or held; `on_main(i)` pieces are left to the main flow.
// make(i) never throws.  Threads that cannot be started are done without:
// with none, the main flow makes every piece.
class WorkerPool {
 public:
  WorkerPool(std::size_t count, unsigned threads, std::size_t ahead,
             std::function<bool(std::size_t)> on_main,
             std::function<void(std::size_t)> make);
  // Stops handing out pieces, ends the pieces under way at their next look
  // at the signal flags (WorkGivenUp) and waits for the threads to end.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Waits for piece `i`, the next to be taken, to be made (or makes it).
  void Await(std::size_t i);
  // Piece `i` is taken: its room goes to the next.
  void Taken(std::size_t i);

 private:
  void Work();

  const std::size_t count_;
  const std::size_t ahead_;
  const std::function<bool(std::size_t)> on_main_;
  const std::function<void(std::size_t)> make_;
  std::mutex mutex_;
  std::condition_variable room_;  // for the threads: a piece to make
  std::condition_variable made_;  // for the main flow: a piece made
  std::size_t next_ = 0;          // the next piece to hand out
  std::size_t taken_ = 0;         // the pieces before it are taken
  std::vector<char> done_;        // by piece % ahead: made
  bool stop_ = false;
  std::atomic<bool> given_up_ = false;  // stop_, for the work under way
  std::vector<std::jthread> threads_;
};

// A run of the pieces [begin, end), made one after the other on one
// thread; `number` tells it from the others (below count).
struct PieceRun {
  std::size_t number = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Makes the pieces [0, count) on up to `threads` threads, in runs of
// pieces in a row, so that what a thread makes of a run can be joined in
// the runs' order to what the others make of theirs.  At first the pieces
// are dealt out in one run a thread; a thread done with its run takes the
// later half of what is left of the run with most left, as a run of its
// own.  make(run, i) makes piece i, the next of the run numbered `run`,
// and says whether it could be made: when not, that run ends with it and
// no piece after it is begun, while those before it are all made.  A
// piece for which on_main(i) holds is made on the main flow, as a run of
// its own, once those before it are made.  The runs made, in the order of
// their pieces; with one thread everything is made on the main flow.
std::vector<PieceRun> MakeInRuns(
    std::size_t count, unsigned threads,
    const std::function<bool(std::size_t)>& on_main,
    const std::function<bool(std::size_t, std::size_t)>& make);

// Makes make(i) for each i of [0, count) on up to `threads` threads and
// hands each result to use(i, result) on the main flow, in the order of i;
// at most `ahead` results are made or held at once.  A piece for which
// on_main(i) holds is made on the main flow.  What make(i) throws is thrown
// here at i's turn, after a pending signal (ThrowIfInterrupted); what use
// throws leaves at once.  Either way no piece is begun after it and the
// threads end before it leaves.  With one thread everything is done on the
// main flow.
template <typename Make, typename Use, typename OnMain>
void MakeInOrder(std::size_t count, unsigned threads, std::size_t ahead,
                 Make make, Use use, OnMain on_main) {
  using Result = std::invoke_result_t<Make&, std::size_t>;
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      Result result = make(i);
      use(i, result);
    }
    return;
  }
  ahead = std::max<std::size_t>(ahead, 1);
  std::vector<std::optional<Result>> results(ahead);
  std::vector<std::exception_ptr> failures(ahead);
  WorkerPool pool(count, threads, ahead, on_main, [&](std::size_t i) {
    try {
      results[i % ahead].emplace(make(i));
    } catch (...) {
      failures[i % ahead] = std::current_exception();
    }
  });
  for (std::size_t i = 0; i < count; ++i) {
    pool.Await(i);
    if (const std::exception_ptr failure = failures[i % ahead]) {
      ThrowIfInterrupted();
      std::rethrow_exception(failure);
    }
    Result result = std::move(*results[i % ahead]);
    results[i % ahead].reset();
    pool.Taken(i);
    use(i, result);
  }
}

}  // namespace common

#endif  // BASE_WORKER_THREADS_H_
