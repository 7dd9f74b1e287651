#pragma once

#include <functional>
#include <optional>
#include <string>

#include "batch/input.h"

namespace wks {

/// What a job hands to the output: the text of one input, ready to be written.
struct JobResult {
  /// For standard output.
  std::string output;
  /// A line for standard error, if any.
  std::string message;
  /// The input could not be read, or not to its end.
  bool failed = false;
};

/// Reads one input into its result. Each job has one of its own, with its own buffers.
using InputReader = std::function<JobResult(const Input&)>;

/// Where the jobs take their inputs, in order.
class InputSource {
 public:
  virtual std::optional<Input> Next() = 0;
  /// Whether Next would answer without waiting for more of a list: a job
  /// then takes a few inputs at once.
  virtual bool NextIsReady() const = 0;

 protected:
  ~InputSource() = default;
};

/// Reads every input of `inputs` with `jobs` jobs at a time, each
/// with a reader from `make_reader`, and hands the results to `deliver` on
/// the calling thread in input order. At most a few inputs per job are in
/// flight, so memory does not grow with the number of inputs. Stops taking
/// inputs as soon as `deliver` returns false.
void RunJobs(InputSource& inputs, unsigned jobs, const std::function<InputReader()>& make_reader,
             const std::function<bool(JobResult&&)>& deliver);

}  // namespace wks
