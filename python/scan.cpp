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
constexpr std::size_t kWindowPerJob = 64;

/// The path as the operating system takes it, as os.fsencode makes it;
/// TypeError or ValueError as wksnames.read raises them.
std::string PathBytes(const py::object& path) {
  PyObject* text = PyOS_FSPath(path.ptr());
  if (text == nullptr) {
    PyErr_Clear();
    throw py::type_error("path must be str, bytes or os.PathLike, not " + std::string(Py_TYPE(path.ptr())->tp_name));
  }
  py::object held = py::reinterpret_steal<py::object>(text);
  if (PyUnicode_Check(text)) {
    text = PyUnicode_EncodeFSDefault(text);
    if (text == nullptr) throw py::error_already_set();
    held = py::reinterpret_steal<py::object>(text);
  }
  std::string bytes(PyBytes_AS_STRING(text), static_cast<std::size_t>(PyBytes_GET_SIZE(text)));
  if (bytes.find('\0') != std::string::npos) throw py::value_error("path holds a NUL byte");
  return bytes;
}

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
  CollectedReport collected;
  const wks::InputFacts facts{input.path, std::nullopt, input.kind == wks::Input::Kind::Found};
  wks::ReadSummary summary;
  if (input.kind == wks::Input::Kind::Unlisted) {
    summary = reader.Fail(facts, input.failure, collected);
  } else if (input.directory == nullptr) {
    summary = reader.ReadPath(input.path, collected);
  } else {
    wks::InputFile file;
    if (const std::optional<wks::ReadError> failure =
            file.OpenAt(input.directory->fd, input.entry, input.follow, input.identity.device, input.identity.inode)) {
      summary = reader.Fail(facts, *failure, collected);
    } else {
      wks::FdReader bytes(file.Descriptor(), file.Size());
      summary = reader.Read({input.path, file.Size(), true}, bytes, collected);
    }
  }
  task.shown = summary.shown;
  if (task.shown) task.report = ReportValues(collected.Whole());
}

void Scan::Work(std::stop_token stop) {
  wks::ReportReader reader(options_);
  std::unique_lock lock(mutex_);
  // Once stopped, the files still waiting are left: their reports are no longer wanted.
  while (work_ready_.wait(lock, stop, [this] { return !waiting_.empty(); }) && !stop.stop_requested()) {
    Task* task = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    ReadTask(reader, *task);
    task->done.store(true, std::memory_order_release);
    task->done.notify_one();
    lock.lock();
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
    std::string path = PathBytes(py::reinterpret_steal<py::object>(item));
    if (recursive_ && IsDirectory(path)) {
      py::gil_scoped_release unlocked;
      walk_.emplace(std::move(path), false);
      continue;
    }
    return wks::Input::At(std::move(path), wks::Input::Kind::Named);
  }
}

void Scan::Fill() {
  if (window_.size() > window_size_ / 2) return;
  const std::size_t first_new = window_.size();
  while (!failure_ && window_.size() < window_size_) {
    std::optional<wks::Input> input;
    try {
      input = NextInput();
    } catch (py::error_already_set& error) {
      failure_.emplace(std::move(error));
    } catch (py::builtin_exception& error) {
      error.set_error();
      failure_.emplace();
    }
    if (failure_) {
      paths_ended_ = true;
      walk_.reset();
      break;
    }
    if (!input) break;
    window_.push_back(std::make_unique<Task>());
    window_.back()->input = std::move(*input);
  }
  if (workers_.empty() || window_.size() == first_new) return;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = first_new; i < window_.size(); ++i) waiting_.push_back(window_[i].get());
  }
  work_ready_.notify_all();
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
    if (workers_.empty()) {
      py::gil_scoped_release unlocked;
      ReadTask(*own_reader_, task);
    } else if (!task.done.load(std::memory_order_acquire)) {
      py::gil_scoped_release unlocked;
      task.done.wait(false, std::memory_order_acquire);
    }
    const std::unique_ptr<Task> finished = std::move(window_.front());
    window_.pop_front();
    if (!finished->shown) continue;
    PyObject* dict = ReportDict(finished->report);
    if (dict == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(dict);
  }
}

}  // namespace wksnames::python
