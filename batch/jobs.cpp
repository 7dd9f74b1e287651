#include "batch/jobs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace wks {
namespace {

/// Inputs in flight per job: enough that a job never waits for a place
/// while the result of a slow file holds up the output.
constexpr unsigned kInputsPerJob = 8;

/// The jobs take the inputs one at a time themselves; their results wait in
/// a window of numbered places until the calling thread writes them in
/// order. A job waits for a place before it takes an input, so the window
/// bounds what is held. The calling thread is woken only for the result it
/// waits for, and then takes every result that is ready in one go.
class OrderedJobs {
 public:
  OrderedJobs(const std::function<std::optional<Input>()>& next_input, unsigned jobs)
      : next_input_(next_input), places_(static_cast<std::size_t>(jobs) * kInputsPerJob) {}

  /// A job's loop: takes inputs and reads them until there are none left.
  void Work(const InputReader& read) {
    while (std::optional<std::pair<std::uint64_t, Input>> taken = Take()) {
      FileResult result = read(taken->second);
      bool awaited = false;
      {
        const std::lock_guard lock(results_mutex_);
        places_[taken->first % places_.size()] = std::move(result);
        awaited = delivery_waits_ && taken->first == next_delivery_;
      }
      if (awaited) result_ready_.notify_one();
    }
  }

  /// Hands the results to `deliver` in input order until all are delivered or it returns false.
  void Deliver(const std::function<bool(FileResult&&)>& deliver) {
    std::vector<FileResult> ready;
    while (true) {
      {
        std::unique_lock lock(results_mutex_);
        delivery_waits_ = true;
        result_ready_.wait(lock, [&] { return Place(next_delivery_).has_value() || next_delivery_ == input_count_; });
        delivery_waits_ = false;
        while (std::optional<FileResult>& place = Place(next_delivery_)) {
          ready.push_back(std::move(*place));
          place.reset();
          ++next_delivery_;
        }
      }
      if (ready.empty()) return;
      room_.notify_all();
      for (FileResult& result : ready) {
        if (!deliver(std::move(result))) {
          Stop();
          return;
        }
      }
      ready.clear();
    }
  }

 private:
  std::optional<FileResult>& Place(std::uint64_t number) { return places_[number % places_.size()]; }

  /// The next input and its number, once a place is free for its result.
  std::optional<std::pair<std::uint64_t, Input>> Take() {
    const std::lock_guard input_lock(input_mutex_);
    {
      std::unique_lock lock(results_mutex_);
      room_.wait(lock, [&] { return stopped_ || taken_ < next_delivery_ + places_.size(); });
      if (stopped_ || taken_ == input_count_) return std::nullopt;
    }
    std::optional<Input> input = next_input_();
    if (!input) {
      {
        const std::lock_guard lock(results_mutex_);
        input_count_ = taken_;
      }
      result_ready_.notify_one();
      return std::nullopt;
    }
    return std::pair{taken_++, std::move(*input)};
  }

  void Stop() {
    {
      const std::lock_guard lock(results_mutex_);
      stopped_ = true;
    }
    room_.notify_all();
  }

  /// Held while an input is taken: the list is read by one job at a time.
  std::mutex input_mutex_;
  const std::function<std::optional<Input>()>& next_input_;
  std::uint64_t taken_ = 0;

  std::mutex results_mutex_;
  std::condition_variable result_ready_;
  std::condition_variable room_;
  std::vector<std::optional<FileResult>> places_;
  std::uint64_t next_delivery_ = 0;
  /// Known once the inputs have ended.
  std::uint64_t input_count_ = std::numeric_limits<std::uint64_t>::max();
  bool delivery_waits_ = false;
  bool stopped_ = false;
};

}  // namespace

void RunJobs(const std::function<std::optional<Input>()>& next_input, unsigned jobs,
             const std::function<InputReader()>& make_reader, const std::function<bool(FileResult&&)>& deliver) {
  if (jobs <= 1) {
    const InputReader read = make_reader();
    while (std::optional<Input> input = next_input()) {
      if (!deliver(read(*input))) return;
    }
    return;
  }
  OrderedJobs ordered(next_input, jobs);
  std::vector<std::jthread> workers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.emplace_back([&ordered, read = make_reader()] { ordered.Work(read); });
  }
  ordered.Deliver(deliver);
}

}  // namespace wks
