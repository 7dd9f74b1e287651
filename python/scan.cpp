// wksnames.scan: the paths' reports in order, from a window of tasks that
// reader threads fill while the calling thread turns finished ones into dicts.
#include "python/scan.h"

#include <sys/stat.h>

#include "python/report_dict.h"
#include "worksheet/byte_reader.h"
#include "worksheet/input_file.h"

namespace py = pybind11;

namespace wksnames::python {
namespace {

/// Reports held ahead of the one given, per reader.
constexpr std::size_t kWindowPerJob = 16;

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

Scan::Scan(py::iterator paths, bool recursive, unsigned jobs, const Options& options)
    : paths_(std::move(paths)),
      recursive_(recursive),
      window_size_(jobs == 1 ? 1 : kWindowPerJob * jobs),
      options_(InternalOptions(options)) {
  if (jobs == 1) {
    own_reader_ = std::make_unique<wks::ReportReader>(options_);
    return;
  }
  workers_.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

Scan::~Scan() {
  for (std::jthread& worker : workers_) worker.request_stop();
  py::gil_scoped_release unlocked;
  workers_.clear();
}

void Scan::ReadTask(wks::ReportReader& reader, Task& task) {
  const wks::Input& input = task.input;
  const wks::InputFacts facts{input.path, std::nullopt, input.kind == wks::Input::Kind::Found};
  wks::ReadSummary summary;
  if (input.kind == wks::Input::Kind::Unlisted) {
    summary = reader.Fail(facts, input.failure, task.report);
  } else if (input.directory == nullptr) {
    summary = reader.ReadPath(input.path, task.report);
  } else {
    wks::InputFile file;
    if (const std::optional<wks::ReadError> failure = file.OpenAt(
            input.directory->fd, input.entry, input.follow, input.identity.device, input.identity.inode)) {
      summary = reader.Fail(facts, *failure, task.report);
    } else {
      wks::FdReader bytes(file.Descriptor(), file.Size());
      summary = reader.Read({input.path, file.Size(), true}, bytes, task.report);
    }
  }
  task.shown = summary.shown;
}

void Scan::Work(std::stop_token stop) {
  wks::ReportReader reader(options_);
  std::unique_lock lock(mutex_);
  while (work_ready_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
    Task* task = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    ReadTask(reader, *task);
    lock.lock();
    task->done = true;
    task_done_.notify_all();
  }
}

std::optional<wks::Input> Scan::NextInput() {
  while (true) {
    if (walk_) {
      std::optional<wks::Input> found;
      {
        py::gil_scoped_release unlocked;
        found = walk_->Next();
      }
      if (found) return found;
      walk_.reset();
    }
    if (paths_ended_) return std::nullopt;
    PyObject* item = PyIter_Next(paths_.ptr());
    if (item == nullptr) {
      if (PyErr_Occurred()) throw py::error_already_set();
      paths_ended_ = true;
      return std::nullopt;
    }
    std::string path = py::cast<std::string>(py::reinterpret_steal<py::object>(item));
    if (recursive_ && IsDirectory(path)) {
      py::gil_scoped_release unlocked;
      walk_.emplace(std::move(path), false);
      continue;
    }
    return wks::Input::At(std::move(path), wks::Input::Kind::Named);
  }
}

void Scan::Fill() {
  while (!failure_ && window_.size() < window_size_) {
    std::optional<wks::Input> input;
    try {
      input = NextInput();
    } catch (py::error_already_set& error) {
      paths_ended_ = true;
      walk_.reset();
      failure_.emplace(std::move(error));
      return;
    }
    if (!input) return;
    auto task = std::make_unique<Task>();
    task->input = std::move(*input);
    if (!workers_.empty()) {
      std::lock_guard lock(mutex_);
      waiting_.push_back(task.get());
      work_ready_.notify_one();
    }
    window_.push_back(std::move(task));
  }
}

py::object Scan::Next() {
  while (true) {
    Fill();
    if (window_.empty()) {
      if (failure_) {
        py::error_already_set failure = std::move(*failure_);
        failure_.reset();
        throw failure;
      }
      throw py::stop_iteration();
    }
    Task& task = *window_.front();
    {
      py::gil_scoped_release unlocked;
      if (workers_.empty()) {
        ReadTask(*own_reader_, task);
      } else {
        std::unique_lock lock(mutex_);
        task_done_.wait(lock, [&] { return task.done; });
      }
    }
    const std::unique_ptr<Task> finished = std::move(window_.front());
    window_.pop_front();
    if (!finished->shown) continue;
    PyObject* dict = ReportDict(ReportValues(finished->report.Whole()));
    if (dict == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(dict);
  }
}

}  // namespace wksnames::python
