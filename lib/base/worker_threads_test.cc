/*
 * Runs MakeInOrder and MakeInRuns on real threads and checks what must hold whatever the timing:
 * the order of the results, the thread that makes a piece, and where the work ends after a failure
 * or a signal. Sleeps let later pieces finish before earlier ones, so that a wrong order has a
 * chance to show. Most of the tests of order and failure are repeated with one thread, where the
 * calling thread does everything in a plain loop, and with several, where workers are started; the
 * results must agree.
 */
#include "base/worker_threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"

namespace common {
namespace {

using std::chrono::milliseconds;

// A piece that takes longer the earlier it is, so that later pieces are
// made first.
void Linger(std::size_t i, std::size_t count) {
  // Of 100 pieces, piece 0 sleeps 5000 microseconds and piece 99 only 50. `i` must not exceed
  // `count`, or the unsigned difference wraps to a huge wait.
  std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 50));
}

TEST(WorkerThreadsTest, ResultsAreTakenInTheirOrder) {
  // One thread takes the plain loop; 15 are more than the room of 4 pieces, so threads have to
  // wait for room as well.
  for (const unsigned threads : {1u, 2u, 3u, 15u}) {
    const std::size_t count = 100;
    std::vector<std::size_t> taken;
    std::vector<bool> on_main_thread;
    const auto main_thread = std::this_thread::get_id();
    MakeInOrder(
        count, threads, 4,
        [&](std::size_t i) {
          Linger(i, count);
          // The result carries where it was made, since the use below runs on the main flow and
          // could not tell.
          return std::pair(i * i, std::this_thread::get_id() == main_thread);
        },
        [&](std::size_t i, const std::pair<std::size_t, bool>& result) {
          EXPECT_EQ(result.first, i * i);
          // No lock is needed: results are used on the main flow only, however many threads make
          // them.
          taken.push_back(i);
          on_main_thread.push_back(result.second);
        },
        [](std::size_t i) { return i % 10 == 3; });
    ASSERT_EQ(taken.size(), count) << threads;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(taken[i], i);
      // The pieces left to the main flow are made there, the others not.
      EXPECT_EQ(on_main_thread[i], threads == 1 || i % 10 == 3)
          << threads << " " << i;
    }
  }
}

TEST(WorkerThreadsTest, TheEarliestFailureIsThrownAndNothingAfterIt) {
  // Piece 7 fails at once, piece 3 only after a while: 3's is thrown, and
  // nothing from 3 on is used.
  for (const unsigned threads : {1u, 4u}) {
    std::size_t used = 0;
    try {
      MakeInOrder(
          20, threads, 8,
          [](std::size_t i) {
            if (i == 3) {
              std::this_thread::sleep_for(milliseconds(50));
              throw std::runtime_error("piece 3");
            }
            // With room for 8, piece 7 may be begun before any piece is taken (7 < 0 + 8). Its
            // exception then stays in its slot, and the main flow meets piece 3's first.
            if (i == 7) throw std::runtime_error("piece 7");
            return i;
          },
          [&](std::size_t, std::size_t) { ++used; },
          [](std::size_t) { return false; });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "piece 3");
    }
    // Pieces 0, 1 and 2 are used before the failure's turn, with one thread or four.
    EXPECT_EQ(used, 3u);
  }
}

TEST(WorkerThreadsTest, AFailureOfTheMainFlowStopsTheWork) {
  std::atomic<std::size_t> made = 0;
  EXPECT_THROW(MakeInOrder(
                   1000, 4, 8,
                   [&](std::size_t i) {
                     // Atomic, since several threads count at once.
                     ++made;
                     return i;
                   },
                   [](std::size_t i, std::size_t) {
                     // Piece 2 is marked as taken before it is used, so pieces below 3 + 8 = 11
                     // may have been begun by now; that is the bound checked below.
                     if (i == 2) throw std::runtime_error("used");
                   },
                   [](std::size_t) { return false; }),
               std::runtime_error);
  // No more than the room ahead of the piece that failed.
  EXPECT_LE(made.load(), 2u + 1 + 8);
}

TEST(WorkerThreadsTest, TheWorkUnderWayEndsWhenTheMainFlowGivesUp) {
  // Piece 0 fails; the others would look at the flags for ever.
  EXPECT_THROW(
      MakeInOrder(
          8, 4, 8,
          [](std::size_t i) {
            if (i == 0) {
              // Gives the other threads time to get into their endless loops before the failure.
              std::this_thread::sleep_for(milliseconds(20));
              throw std::runtime_error("piece 0");
            }
            for (;;) {
              // The only way out of the loop. The pool's destructor sets the flag that ends this
              // look with an exception; without that, joining the threads would never return.
              ThrowIfInterrupted();
              std::this_thread::sleep_for(milliseconds(1));
            }
            // Not reached, but it gives the lambda the result type std::size_t, which MakeInOrder
            // needs for its slots.
            return i;
          },
          [](std::size_t, std::size_t) {}, [](std::size_t) { return false; }),
      std::runtime_error);
}

TEST(WorkerThreadsTest, ASignalEndsTheWorkAndTheMainFlowTakesIt) {
  // Must come before the kill below: by default SIGTERM would end the test process.
  InstallSignalHandlers();
  try {
    MakeInOrder(
        50, 4, 8,
        [](std::size_t i) {
          if (i == 5) kill(getpid(), SIGTERM);  // reaches the main flow
          // Every piece looks at the flags until the signal is noted.
          for (int wait = 0; wait < 5000; ++wait) {
            ThrowIfInterrupted();
            // Pieces 0 to 4 end at their first look unless the signal is already noted, so the
            // main flow can get as far as piece 5.
            if (i < 5) return i;
            // 5000 waits of a millisecond bound each piece to some five seconds, so that a lost
            // signal fails the test and does not hang it.
            std::this_thread::sleep_for(milliseconds(1));
          }
          return i;
        },
        [](std::size_t, std::size_t) {}, [](std::size_t) { return false; });
    ADD_FAILURE() << "nothing thrown";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGTERM);
  }
  EXPECT_EQ(PendingSignal(), 0);  // taken
}

TEST(WorkerThreadsTest, RunsTakeThePiecesInARowOnOneThreadEach) {
  for (const unsigned threads : {1u, 2u, 3u, 15u}) {
    const std::size_t count = 200;
    // Guards `made` and `by`, which the threads and the main flow fill at the same time.
    std::mutex mutex;
    // By run number: its pieces in the order made and the threads.
    std::vector<std::vector<std::size_t>> made(count);
    // Run numbers stay below `count`, so they can index these vectors directly.
    std::vector<std::vector<std::thread::id>> by(count);
    const auto main_thread = std::this_thread::get_id();
    // Pieces 7, 57, 107 and 157 are the main flow's; each splits the threads' pieces around it
    // into separate runs.
    const auto on_main = [](std::size_t i) { return i % 50 == 7; };
    const std::vector<PieceRun> runs = MakeInRuns(
        count, threads, on_main, [&](std::size_t run, std::size_t i) {
          // Uneven pieces, so that threads take from others' runs.
          if (i % 3 == 0) Linger(i, count);
          const std::scoped_lock lock(mutex);
          made[run].push_back(i);
          by[run].push_back(std::this_thread::get_id());
          return true;
        });
    // Carries the end of one run to the start of the next: the runs must cover 0 to 200 in order,
    // with no gap, overlap or empty run.
    std::size_t next = 0;
    for (const PieceRun& run : runs) {
      ASSERT_EQ(run.begin, next) << threads;
      ASSERT_LT(run.begin, run.end);
      next = run.end;
      std::vector<std::size_t> pieces(run.end - run.begin);
      // The pieces the run should have made, in order: a run [50, 53) gives 50, 51, 52.
      std::iota(pieces.begin(), pieces.end(), run.begin);
      EXPECT_EQ(made[run.number], pieces) << threads << " " << run.begin;
      for (const std::thread::id id : by[run.number]) {
        EXPECT_EQ(id, by[run.number].front());
      }
      // With one thread there is a single run on the main flow, and `on_main` splits nothing, so
      // these checks need more threads.
      if (threads > 1 && on_main(run.begin)) {
        EXPECT_EQ(run.end, run.begin + 1);
        EXPECT_EQ(by[run.number].front(), main_thread);
      } else if (threads > 1) {
        EXPECT_NE(by[run.number].front(), main_thread);
        EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(), on_main), 0);
      }
    }
    EXPECT_EQ(next, count) << threads;
  }
}

TEST(WorkerThreadsTest, ARunEndsAtItsFailureAndThePiecesBeforeAreMade) {
  // Piece 120 fails at once, piece 30 only after a while.
  for (const unsigned threads : {1u, 4u}) {
    // Counts how often each piece is made; atomic because the threads write while others run.
    std::vector<std::atomic<int>> made(200);
    const std::vector<PieceRun> runs = MakeInRuns(
        made.size(), threads, [](std::size_t) { return false; },
        [&](std::size_t, std::size_t i) {
          if (i == 30) std::this_thread::sleep_for(milliseconds(50));
          ++made[i];
          // If 120 fails first, no piece from 121 on is begun; 30 then lowers that limit to 31.
          // Pieces between may already be made, so the test claims nothing about them.
          return i != 30 && i != 120;
        });
    for (std::size_t i = 0; i <= 30; ++i) EXPECT_EQ(made[i], 1) << i;
    for (const PieceRun& run : runs) {
      // Only the run that holds piece 30 is checked: its end is cut to 30 + 1, whatever later runs
      // made.
      if (run.begin <= 30 && 30 < run.end) {
        EXPECT_EQ(run.end, 31u);
      }
    }
    if (threads == 1) {
      EXPECT_EQ(runs.back().end, 31u);
    }
  }
}

TEST(WorkerThreadsTest, TheUsableCoresAreCounted) {
  EXPECT_GE(UsableCores(), 1u);
  // hardware_concurrency may return 0 when it cannot tell, so the bound is raised to 1, the least
  // UsableCores returns.
  EXPECT_LE(UsableCores(), std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace
}  // namespace common
