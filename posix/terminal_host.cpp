#include "posix/terminal_host.h"

#include <sys/ioctl.h>

#include <string>

#include "codepage/cp437.h"
#include "posix/process_end.h"
#include "posix/real_clock.h"

namespace wks {

namespace {

constexpr std::chrono::milliseconds kFlushInterval{20};

constexpr std::string_view kNormalColours = "\x1b[0;37;40m";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kClearAll = "\x1b[2J";
constexpr std::string_view kPrintAreaRegion = "\x1b[1;24r";
constexpr std::string_view kWholeRegion = "\x1b[r";

// DECSCUSR: blinking underline and blinking block, as a PC cursor; 0 is the
// terminal's default. The Linux console has its own form of the same.
constexpr std::string_view kUnderlineShape = "\x1b[3 q";
constexpr std::string_view kBlockShape = "\x1b[1 q";
constexpr std::string_view kDefaultShape = "\x1b[0 q";
constexpr std::string_view kLinuxUnderlineShape = "\x1b[?2c";
constexpr std::string_view kLinuxBlockShape = "\x1b[?6c";
constexpr std::string_view kLinuxDefaultShape = "\x1b[?0c";

std::string CursorTo(int line, int column) {
  return "\x1b[" + std::to_string(line) + ';' + std::to_string(column) + 'H';
}

/// A blank cell looks the same whichever blank byte it holds.
std::uint16_t Shown(std::uint8_t byte) { return byte == 0 ? 32 : byte; }

}  // namespace

TerminalHost::TerminalHost(const Screen& screen, int fd, SignalWatch& signals, TerminalTraits terminal)
    : screen_(screen), out_(fd), fd_(fd), signals_(signals), terminal_(terminal) {
  TakeOver();
  Write();
  signals_.AddListener(this);
}

TerminalHost::~TerminalHost() {
  signals_.RemoveListener(this);
  try {
    if (taken_over_) End();
  } catch (const TerminatedBySignal&) {
    // The terminal is gone; there is nothing left to give back.
  } catch (const OutputFailed&) {
    // Likewise; the failure that ends the program has been reported.
  }
}

void TerminalHost::TakeOver() {
  out_.Append(kResetAttributes);
  out_.Append(kClearAll);
  out_.Append(kAutowrapOff);
  out_.Append(kHideCursor);
  out_.Append(kNormalColours);
  cursor_shown_ = false;
  shape_set_ = false;
  taken_over_ = true;
  ForgetShadow();
}

void TerminalHost::GiveBack() {
  out_.Append(kResetAttributes);
  out_.Append(kAutowrapOn);
  if (shape_set_) out_.Append(terminal_.linux_console ? kLinuxDefaultShape : kDefaultShape);
  out_.Append(CursorTo(screen_.CursorLine(), screen_.CursorColumn()));
  out_.Append(kShowCursor);
  shape_set_ = false;
  cursor_shown_ = true;
  taken_over_ = false;
}

void TerminalHost::ForgetShadow() {
  for (auto& row : shadow_) row.fill(kUnknown);
  drawn_scrolls_ = screen_.ScrollCount();
}

void TerminalHost::DrawScroll(std::uint64_t lines) {
  // The lines the terminal brings in at the bottom take whatever background
  // it fills with, so they are drawn again as if unknown.
  out_.Append(kPrintAreaRegion);
  out_.Append(CursorTo(kPrintAreaLines, 1));
  for (std::uint64_t i = 0; i < lines; ++i) out_.Append('\n');
  out_.Append(kWholeRegion);
  const int moved = static_cast<int>(lines);
  for (int row = 0; row < kPrintAreaLines; ++row) {
    if (row + moved < kPrintAreaLines) {
      shadow_[row] = shadow_[row + moved];
    } else {
      shadow_[row].fill(kUnknown);
    }
  }
}

void TerminalHost::DrawRow(int line) {
  auto& shadow = shadow_[line - 1];
  const int width = screen_.Width();
  int first = 0;
  while (first < width && shadow[first] == Shown(screen_.Cell(line, first + 1))) ++first;
  if (first == width) return;
  int last = width - 1;
  while (shadow[last] == Shown(screen_.Cell(line, last + 1))) --last;
  out_.Append(CursorTo(line, first + 1));
  for (int column = first; column <= last; ++column) {
    const std::uint8_t byte = screen_.Cell(line, column + 1);
    out_.Append(Cp437Glyph(byte));
    shadow[column] = Shown(byte);
  }
}

void TerminalHost::DrawCursor() {
  if (!screen_.CursorVisible()) {
    if (cursor_shown_) out_.Append(kHideCursor);
    cursor_shown_ = false;
    return;
  }
  if (!shape_set_ || shape_ != screen_.Shape()) {
    const bool insert = screen_.Shape() == CursorShape::Insert;
    if (terminal_.linux_console) {
      out_.Append(insert ? kLinuxBlockShape : kLinuxUnderlineShape);
    } else {
      out_.Append(insert ? kBlockShape : kUnderlineShape);
    }
    shape_ = screen_.Shape();
    shape_set_ = true;
  }
  out_.Append(CursorTo(screen_.CursorLine(), screen_.CursorColumn()));
  if (!cursor_shown_) out_.Append(kShowCursor);
  cursor_shown_ = true;
}

void TerminalHost::Flush() {
  if (!taken_over_) return;
  // After 24 scrolls or more every line of the print area is new, and
  // drawing them is all it takes.
  const std::uint64_t scrolls = screen_.ScrollCount() - drawn_scrolls_;
  if (scrolls > 0 && scrolls < static_cast<std::uint64_t>(kPrintAreaLines)) DrawScroll(scrolls);
  drawn_scrolls_ = screen_.ScrollCount();
  const int lines = terminal_.lines < kScreenLines ? terminal_.lines : kScreenLines;
  for (int line = 1; line <= lines; ++line) DrawRow(line);
  DrawCursor();
  Write();
}

void TerminalHost::Write() {
  const SignalWatch::Hold hold;
  out_.Flush();
  last_flush_ = MonotonicNow();
}

bool TerminalHost::FlushIfDue() {
  if (MonotonicNow() - last_flush_ < kFlushInterval) return false;
  Flush();
  return true;
}

void TerminalHost::Changed() {
  // A long listing never waits, so Ctrl-Z and the end signals are seen here.
  if (FlushIfDue()) signals_.Service();
}

void TerminalHost::Busy() {
  signals_.Service();
  FlushIfDue();
}

void TerminalHost::Bell() {
  Flush();
  out_.Append('\a');
  Write();
}

void TerminalHost::Finish() {
  if (taken_over_) End();
}

void TerminalHost::End() {
  Flush();
  GiveBack();
  // Whatever stopped the program, the shell's next output starts a line of its own.
  if (screen_.CursorColumn() > 1) out_.Append("\r\n");
  Write();
}

void TerminalHost::Suspend() {
  if (!taken_over_) return;
  Flush();
  GiveBack();
  Write();
  suspended_ = true;
}

void TerminalHost::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  TakeOver();
  Flush();
}

void TerminalHost::Resized() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) terminal_.lines = size.ws_row;
  if (!taken_over_) return;
  TakeOver();
  Flush();
}

}  // namespace wks
