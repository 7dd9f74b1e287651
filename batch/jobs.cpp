#include "batch/jobs.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace wks {
namespace {

/// Inputs in flight per job: enough that a job never waits for the next
/// one while the results of a slow file hold up the output.
constexpr unsigned kInputsPerJob = 4;

/// The inputs handed to the jobs and the results waiting for their turn,
/// in a window of numbered slots.
class JobWindow {
 public:
  explicit JobWindow(unsigned jobs) : results_(static_cast<std::size_t>(jobs) * kInputsPerJob) {}

  bool Full() const { return next_input_ - next_result_ >= results_.size(); }
  bool Empty() const { return next_input_ == next_result_; }

  void Add(Input input) {
    {
      const std::lock_guard lock(mutex_);
      waiting_.emplace_back(next_input_++, std::move(input));
    }
    work_ready_.notify_one();
  }

  /// No more inputs will come; `stop` drops the ones not yet taken too.
  void Close(bool stop) {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      if (stop) waiting_.clear();
    }
    work_ready_.notify_all();
  }

  /// The next result in input order; waits for it when `wait`.
  std::optional<FileResult> TakeResult(bool wait) {
    std::unique_lock lock(mutex_);
    std::optional<FileResult>& slot = results_[next_result_ % results_.size()];
    if (wait) result_ready_.wait(lock, [&] { return slot.has_value(); });
    if (!slot) return std::nullopt;
    ++next_result_;
    return std::exchange(slot, std::nullopt);
  }

  /// A job's loop: takes inputs and reads them until the window closes.
  void Work(const InputReader& read) {
    while (true) {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      auto [number, input] = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      FileResult result = read(input);
      lock.lock();
      results_[number % results_.size()] = std::move(result);
      lock.unlock();
      result_ready_.notify_one();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<std::pair<std::uint64_t, Input>> waiting_;
  std::vector<std::optional<FileResult>> results_;
  /// Touched by the calling thread only.
  std::uint64_t next_input_ = 0;
  std::uint64_t next_result_ = 0;
  bool closed_ = false;
};

void RunInOrder(const std::function<std::optional<Input>()>& next_input, const InputReader& read,
                const std::function<bool(FileResult&&)>& deliver) {
  while (std::optional<Input> input = next_input()) {
    if (!deliver(read(*input))) return;
  }
}

}  // namespace

void RunJobs(const std::function<std::optional<Input>()>& next_input, unsigned jobs,
             const std::function<InputReader()>& make_reader, const std::function<bool(FileResult&&)>& deliver) {
  if (jobs <= 1) {
    RunInOrder(next_input, make_reader(), deliver);
    return;
  }
  JobWindow window(jobs);
  std::vector<std::jthread> workers;
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back([&window, read = make_reader()] { window.Work(read); });

  bool delivering = true;
  const auto deliver_next = [&](bool wait) {
    std::optional<FileResult> result = window.TakeResult(wait);
    if (!result) return false;
    delivering = deliver(std::move(*result));
    return delivering;
  };
  while (delivering) {
    while (delivering && window.Full()) deliver_next(true);
    while (delivering && !window.Empty() && deliver_next(false)) {
    }
    if (!delivering) break;
    std::optional<Input> input = next_input();
    if (!input) break;
    window.Add(std::move(*input));
  }
  window.Close(!delivering);
  while (delivering && !window.Empty()) deliver_next(true);
  for (std::jthread& worker : workers) worker.join();
}

}  // namespace wks
