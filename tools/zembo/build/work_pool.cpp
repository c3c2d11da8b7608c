// The worker pool: a queue under one mutex, bounded by the worker count.
#include "build/work_pool.h"

#include <algorithm>
#include <deque>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ZEMBO_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

int defaultWorkers() {
#ifdef ZEMBO_NO_THREADS
  return 1;
#else
  // hardware_concurrency may return 0 when the count is unknown, which the clamp lifts to 1; 16
  // cores give 12.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, kDefaultMaxWorkers);
#endif
}

#ifdef ZEMBO_NO_THREADS

struct WorkPool::State {};

WorkPool::WorkPool(int) : state_(nullptr) {}
WorkPool::~WorkPool() = default;
// The task has ended before submit returns, so both waits below have nothing to wait for.
void WorkPool::submit(std::function<void()> task) { task(); }
void WorkPool::wait() {}
void WorkPool::waitUntil(const std::function<bool()>&) {}
int WorkPool::workers() const { return 1; }

#else

// Shared by the callers and the workers; lock guards tasks, running and closing.
struct WorkPool::State {
  int workers = 1;
  std::mutex lock;
  std::condition_variable queued;            // a task was queued, or the pool closes
  std::condition_variable progress;          // a task was taken or finished
  std::deque<std::function<void()> > tasks;  // submitted, not started
  size_t running = 0;                        // started, not finished
  bool closing = false;
  std::vector<std::thread> threads;

  void work() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      queued.wait(hold, [this] { return closing || !tasks.empty(); });
      // An empty queue gets here only when closing, so tasks still queued are run before the
      // thread ends.
      if (tasks.empty()) return;
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      // Counted under the same hold as the pop, or wait() could see an empty queue and nothing
      // running while this task is in hand.
      ++running;
      progress.notify_all();
      hold.unlock();
      task();
      task = nullptr;  // what it held is released before the next is taken
      hold.lock();
      --running;
      // Submitters and both waits sleep on progress with different conditions, so all are woken to
      // test their own.
      progress.notify_all();
    }
  }
};

WorkPool::WorkPool(int workers) : state_(new State) {
  state_->workers = std::clamp(workers < 1 ? defaultWorkers() : workers, 1, kMaxWorkers);
  // No thread is started for one worker; submit and waitUntil take the empty threads as the sign
  // that tasks run inline.
  if (state_->workers == 1) return;
  for (int i = 0; i < state_->workers; ++i) state_->threads.emplace_back([this] { state_->work(); });
}

WorkPool::~WorkPool() {
  wait();
  {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->closing = true;
  }
  state_->queued.notify_all();
  // Joined before the delete, since the workers use state_ until they return.
  for (std::thread& t : state_->threads) t.join();
  delete state_;
}

void WorkPool::submit(std::function<void()> task) {
  if (state_->threads.empty()) {
    task();
    return;
  }
  std::unique_lock<std::mutex> hold(state_->lock);
  // Half, rounded up: 2 workers allow 1 waiting task, 5 allow 3.
  const size_t waiting = static_cast<size_t>(state_->workers + 1) / 2;
  state_->progress.wait(hold, [this, waiting] { return state_->tasks.size() < waiting; });
  state_->tasks.push_back(std::move(task));
  state_->queued.notify_one();
}

void WorkPool::wait() {
  std::unique_lock<std::mutex> hold(state_->lock);
  state_->progress.wait(hold, [this] { return state_->tasks.empty() && state_->running == 0; });
}

void WorkPool::waitUntil(const std::function<bool()>& ready) {
  if (state_->threads.empty()) return;
  std::unique_lock<std::mutex> hold(state_->lock);
  // ready runs with the lock held, so it must not call submit or wait on this pool.
  state_->progress.wait(hold, ready);
}

int WorkPool::workers() const { return state_->workers; }

#endif
