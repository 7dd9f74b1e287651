#include "batch/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace wks {
namespace {

/// Numbered inputs "0", "1", ... up to `count`; every other one is ready at once.
class Numbers final : public InputSource {
 public:
  explicit Numbers(int count) : count_(count) {}
  std::optional<Input> Next() override {
    if (taken == count_) return std::nullopt;
    return Input{std::to_string(taken++), Input::Kind::Named, {}};
  }
  bool NextIsReady() const override { return taken % 2 == 0; }

  std::atomic<int> taken = 0;

 private:
  int count_;
};

/// A reader that takes a random short while and counts the inputs being read at once.
std::function<InputReader()> SlowReaders(std::atomic<int>& reading, std::atomic<int>& most_reading) {
  return [&]() -> InputReader {
    auto random = std::make_shared<std::minstd_rand>(std::random_device{}());
    return [&, random](const Input& input) {
      const int now = ++reading;
      int most = most_reading.load();
      while (now > most && !most_reading.compare_exchange_weak(most, now)) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds((*random)() % 500));
      --reading;
      return JobResult{input.path, "", false};
    };
  };
}

TEST(JobsTest, ResultsComeInInputOrderWhateverTheJobs) {
  for (const unsigned jobs : {1u, 2u, 8u}) {
    std::atomic<int> reading = 0, most_reading = 0;
    Numbers inputs(300);
    std::vector<std::string> delivered;
    RunJobs(inputs, jobs, SlowReaders(reading, most_reading), [&](JobResult&& result) {
      delivered.push_back(result.output);
      return true;
    });
    ASSERT_EQ(delivered.size(), 300u) << jobs;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(delivered[i], std::to_string(i)) << jobs;
    EXPECT_LE(most_reading.load(), static_cast<int>(jobs));
    if (jobs > 1) {
      EXPECT_GT(most_reading.load(), 1);
    }
  }
}

TEST(JobsTest, OnlyAFewInputsPerJobAreTakenAheadOfTheOutput) {
  std::atomic<int> reading = 0, most_reading = 0;
  Numbers inputs(5000);
  int most_ahead = 0, delivered = 0;
  RunJobs(inputs, 4, SlowReaders(reading, most_reading), [&](JobResult&&) {
    ++delivered;
    most_ahead = std::max(most_ahead, inputs.taken.load() - delivered);
    return true;
  });
  EXPECT_EQ(delivered, 5000);
  EXPECT_LE(most_ahead, 4 * 128);
}

TEST(JobsTest, StopsTakingInputsWhenTheOutputFails) {
  for (const unsigned jobs : {1u, 4u}) {
    std::atomic<int> reading = 0, most_reading = 0;
    Numbers inputs(100000);
    int delivered = 0;
    RunJobs(inputs, jobs, SlowReaders(reading, most_reading), [&](JobResult&&) { return ++delivered < 10; });
    EXPECT_EQ(delivered, 10) << jobs;
    EXPECT_LT(inputs.taken.load(), 100) << jobs;
  }
}

}  // namespace
}  // namespace wks
