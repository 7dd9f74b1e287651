#include "batch/jobs.h"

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
constexpr std::size_t kInputsPerJob = 128;
/// The most inputs a job takes at once, when they are there without waiting:
/// small files are read faster than the locks would be taken for each.
constexpr std::size_t kBatch = 32;

struct NumberedInput {
  std::uint64_t number = 0;
  Input input;
};

/// The jobs take the inputs themselves, a few at a time; their results
/// wait in a window of numbered places until the calling thread writes them
/// in order. A job takes an input only when a place is free for its result,
/// so the window bounds what is held. The calling thread is woken only for
/// the result it waits for, and then takes every result that is ready.
class OrderedJobs {
 public:
  OrderedJobs(InputSource& inputs, unsigned jobs) : inputs_(inputs), places_(jobs * kInputsPerJob) {}

  /// A job's loop: takes inputs and reads them until there are none left.
  /// Each result is placed as soon as it is read: the one the output waits
  /// for must not wait for the rest of its batch.
  void Work(const InputReader& read) {
    std::vector<NumberedInput> taken;
    while (Take(taken)) {
      for (const NumberedInput& numbered : taken) {
        JobResult result = read(numbered.input);
        bool awaited = false;
        {
          const std::lock_guard lock(results_mutex_);
          Place(numbered.number) = std::move(result);
          awaited = delivery_waits_ && numbered.number == next_delivery_;
        }
        if (awaited) result_ready_.notify_one();
      }
      taken.clear();
    }
  }

  /// Hands the results to `deliver` in input order until all are delivered or it returns false.
  void Deliver(const std::function<bool(JobResult&&)>& deliver) {
    std::vector<JobResult> ready;
    while (true) {
      {
        std::unique_lock lock(results_mutex_);
        delivery_waits_ = true;
        result_ready_.wait(lock, [&] { return Place(next_delivery_).has_value() || next_delivery_ == input_count_; });
        delivery_waits_ = false;
        while (std::optional<JobResult>& place = Place(next_delivery_)) {
          ready.push_back(std::move(*place));
          place.reset();
          ++next_delivery_;
        }
      }
      if (ready.empty()) return;
      room_.notify_all();
      for (JobResult& result : ready) {
        if (!deliver(std::move(result))) {
          Stop();
          return;
        }
      }
      ready.clear();
    }
  }

 private:
  std::optional<JobResult>& Place(std::uint64_t number) { return places_[number % places_.size()]; }

  /// Fills `taken` with the next inputs and their numbers: one, waiting for
  /// it and for its place, and up to a batch of those that need no wait.
  /// False when there are none left.
  bool Take(std::vector<NumberedInput>& taken) {
    const std::lock_guard input_lock(input_mutex_);
    std::uint64_t free_places = 0;
    {
      std::unique_lock lock(results_mutex_);
      room_.wait(lock, [&] { return stopped_ || taken_ < next_delivery_ + places_.size(); });
      if (stopped_ || taken_ == input_count_) return false;
      free_places = next_delivery_ + places_.size() - taken_;
    }
    do {
      std::optional<Input> input = inputs_.Next();
      if (!input) {
        {
          const std::lock_guard lock(results_mutex_);
          input_count_ = taken_;
        }
        result_ready_.notify_one();
        break;
      }
      taken.push_back({taken_++, std::move(*input)});
    } while (taken.size() < std::min<std::uint64_t>(kBatch, free_places) && inputs_.NextIsReady());
    return !taken.empty();
  }

  void Stop() {
    {
      const std::lock_guard lock(results_mutex_);
      stopped_ = true;
    }
    room_.notify_all();
  }

  /// Held while inputs are taken: the list is read by one job at a time.
  std::mutex input_mutex_;
  InputSource& inputs_;
  std::uint64_t taken_ = 0;

  std::mutex results_mutex_;
  std::condition_variable result_ready_;
  std::condition_variable room_;
  std::vector<std::optional<JobResult>> places_;
  std::uint64_t next_delivery_ = 0;
  /// Known once the inputs have ended.
  std::uint64_t input_count_ = std::numeric_limits<std::uint64_t>::max();
  bool delivery_waits_ = false;
  bool stopped_ = false;
};

}  // namespace

void RunJobs(InputSource& inputs, unsigned jobs, const std::function<InputReader()>& make_reader,
             const std::function<bool(JobResult&&)>& deliver) {
  if (jobs <= 1) {
    const InputReader read = make_reader();
    while (std::optional<Input> input = inputs.Next()) {
      if (!deliver(read(*input))) return;
    }
    return;
  }
  OrderedJobs ordered(inputs, jobs);
  std::vector<std::jthread> workers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.emplace_back([&ordered, read = make_reader()] { ordered.Work(read); });
  }
  ordered.Deliver(deliver);
}

}  // namespace wks
