// A bounded pool of worker threads for the build's per-picture work. Tasks
// write their results into slots of their own, placed by index, so that the
// output never depends on which worker finished first. With one worker, or
// on a platform without threads (WebAssembly built without them), each task
// runs at once on the caller's thread and gives the same bytes.
#pragma once

#include <cstddef>
#include <functional>

// The workers a build uses when none is asked for: the machine's cores, at
// most 12, since each holds one decoded photo (about 75 MB at its peak for 12
// megapixels: the RGBA pixels and the decoder's planes), so that a build
// stays under 1 GB.
constexpr int kDefaultMaxWorkers = 12;
constexpr int kMaxWorkers = 64;  // the most a caller may ask for
int defaultWorkers();

class WorkPool {
 public:
  // workers below 1 means defaultWorkers(); at most kMaxWorkers run.
  explicit WorkPool(int workers);
  ~WorkPool();  // waits for every task
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs task on a worker. Blocks while half as many tasks as there are
  // workers wait unstarted, so that what they hold (a file's bytes) stays
  // bounded while no worker waits for work.
  void submit(std::function<void()> task);
  // Returns once every submitted task has finished.
  void wait();
  // Returns once ready() holds; it is asked again each time a task ends, so
  // it reads what a task sets before it ends (an atomic flag).
  void waitUntil(const std::function<bool()>& ready);
  int workers() const;

 private:
  struct State;
  [[maybe_unused]] State* state_;  // unused where there are no threads
};
