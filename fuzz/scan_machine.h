#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_service.h"
#include "listing/program_values.h"

namespace wks::fuzzing {

/// A clock whose waits end at once.
class InstantClock : public Clock {
 public:
  std::chrono::nanoseconds Now() override { return now_; }
  CalendarTime LocalTime() override { return {}; }
  void WaitUntil(std::chrono::nanoseconds deadline) override { now_ = deadline; }

 private:
  std::chrono::nanoseconds now_{0};
};

/// A keyboard nobody types on.
class NoKeyboard : public Keyboard {
 public:
  bool TakeBreakRequest() override { return false; }
  std::optional<Key> TakeKey() override { return std::nullopt; }
  void WaitForKey() override {}
};

/// Keeps the lines that scroll away, so a whole listing can be compared.
class ScrollRecorder : public DisplayHost {
 public:
  void BeforeScroll(const Screen& screen) override { lines.emplace_back(screen.Line(1)); }
  std::vector<std::string> lines;
};

/// A console and the program's values for one scan.
struct ScanMachine {
  explicit ScanMachine(std::size_t buffer_size = WorksheetFile::kDefaultBufferSize)
      : screen(80), console(screen, host, clock, keyboard), errors(console) {
    values.file = WorksheetFile(buffer_size);
    FillColumnLetters(values.column_letters);
  }

  /// Everything shown: the lines scrolled away, then the print area.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown = host.lines;
    for (int line = 1; line <= kPrintAreaLines; ++line) shown.emplace_back(screen.Line(line));
    return shown;
  }

  Screen screen;
  ScrollRecorder host;
  InstantClock clock;
  NoKeyboard keyboard;
  Console console;
  ErrorService errors;
  ProgramValues values;
};

}  // namespace wks::fuzzing
