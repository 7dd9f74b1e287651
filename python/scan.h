#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "batch/directory_walk.h"
#include "batch/input.h"
#include "lib/report_values.h"
#include "report/report_reader.h"

namespace wksnames::python {

/// The reports of a sequence of paths, in its order, read by `jobs`
/// threads without the interpreter lock. The paths are taken from the
/// Python iterator only as the window of reports ahead has room, so memory
/// stays flat however many there are. With `recursive`, a directory is
/// walked in its place as the batch walks one (batch/directory_walk.h), and
/// its files that are no worksheets are passed over.
class Scan {
 public:
  /// `paths` gives each path as str, bytes or os.PathLike.
  Scan(pybind11::iterator paths, bool recursive, unsigned jobs, const Options& options);
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;
  /// Stops the readers once their files are read.
  ~Scan();

  /// The next report as a dict; raises StopIteration at the end, and an
  /// error of the iterator once the reports before it are given.
  pybind11::object Next();

 private:
  struct Task {
    wks::Input input;
    /// Made by the reader, so that the calling thread only turns it into a dict.
    Report report;
    /// False for a file found in a walk that is no worksheet.
    bool shown = true;
    /// Set by the worker once `report` and `shown` are written.
    std::atomic<bool> done = false;
  };

  /// Takes paths until the window is full or they end, once it is half
  /// empty, so that the readers are woken for many at a time; needs the lock.
  void Fill();
  /// The next input: from the walk under way, or the next path.
  std::optional<wks::Input> NextInput();
  void Work(std::stop_token stop);
  static void ReadTask(wks::ReportReader& reader, Task& task);

  pybind11::iterator paths_;
  bool recursive_;
  std::size_t window_size_;
  wks::ReportOptions options_;
  std::optional<wks::DirectoryWalk> walk_;
  bool paths_ended_ = false;
  /// What the iterator raised: given once the reports before it are.
  std::optional<pybind11::error_already_set> failure_;
  /// With one job the calling thread reads, with this reader.
  std::unique_ptr<wks::ReportReader> own_reader_;

  /// The tasks in input order; the guarded state below is shared with the workers.
  std::deque<std::unique_ptr<Task>> window_;
  std::mutex mutex_;
  std::condition_variable_any work_ready_;
  std::deque<Task*> waiting_;
  std::vector<std::jthread> workers_;
};

}  // namespace wksnames::python
