#include "batch/progress.h"

#include <chrono>
#include <cstdio>

#include "batch/output_buffer.h"

namespace wks {
namespace {

constexpr auto kFirstDraw = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr const char* kEraseLine = "\r\x1b[K";

std::string Rate(double bytes_per_second) {
  constexpr const char* kUnits[] = {"B/s", "kB/s", "MB/s", "GB/s"};
  std::size_t unit = 0;
  while (bytes_per_second >= 1000 && unit + 1 < std::size(kUnits)) {
    bytes_per_second /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes_per_second, kUnits[unit]);
  return text;
}

}  // namespace

std::string ProgressLine(std::uint64_t files_done, std::optional<std::uint64_t> total, std::uint64_t bytes,
                         double seconds) {
  std::string line = "wksnames: " + std::to_string(files_done);
  if (total) line += " of " + std::to_string(*total);
  line += total.value_or(files_done) == 1 ? " file" : " files";
  line += ", " + Rate(seconds > 0 ? static_cast<double>(bytes) / seconds : 0);
  return line;
}

Progress::Progress(int fd, bool shown, std::optional<std::uint64_t> total) : fd_(fd), total_(total) {
  if (shown) drawer_ = std::jthread([this](std::stop_token stop) { Draw(stop); });
}

Progress::~Progress() {
  if (drawer_.joinable()) {
    drawer_.request_stop();
    wake_.notify_all();
    drawer_.join();
  }
  const std::lock_guard lock(mutex_);
  EraseLocked();
}

void Progress::Clear(const std::function<void()>& write) {
  const std::lock_guard lock(mutex_);
  EraseLocked();
  write();
}

void Progress::EraseLocked() {
  if (!drawn_) return;
  WriteAll(fd_, kEraseLine);
  drawn_ = false;
}

void Progress::Draw(std::stop_token stop) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, stop, start + kFirstDraw, [] { return false; });
  while (!stop.stop_requested()) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::string line = "\r";
    line += ProgressLine(files_done_.load(std::memory_order_relaxed), total_, bytes_.load(std::memory_order_relaxed),
                         elapsed.count());
    line += "\x1b[K";
    WriteAll(fd_, line);
    drawn_ = true;
    wake_.wait_for(lock, stop, kRedraw, [] { return false; });
  }
}

}  // namespace wks
