#include "screen/screen.h"

#include <algorithm>
#include <cassert>

namespace wks {

namespace {
constexpr std::uint8_t kBlank = 32;
}

Screen::Screen(int width) : width_(width) {
  assert(width == 40 || width == 80);
  for (auto& line : cells_) line.fill(kBlank);
}

std::string_view Screen::Line(int line) const {
  return {reinterpret_cast<const char*>(cells_[line - 1].data()), static_cast<std::size_t>(width_)};
}

int Screen::LastNonBlankLine() const {
  for (int line = kScreenLines; line >= 1; --line) {
    for (char byte : Line(line)) {
      if (byte != ' ' && byte != '\0') return line;
    }
  }
  return 0;
}

void Screen::Put(std::uint8_t byte) {
  cells_[line_ - 1][column_ - 1] = byte;
  MoveRight();
}

void Screen::MoveRight() {
  if (column_ < width_) {
    ++column_;
  } else {
    NewLine();
  }
}

void Screen::MoveLeft() {
  if (column_ > 1) {
    --column_;
  } else if (line_ > 1) {
    --line_;
    column_ = width_;
  }
}

void Screen::NewLine() {
  column_ = 1;
  if (line_ < kPrintAreaLines) {
    ++line_;
  } else {
    ScrollPrintArea();
  }
}

void Screen::ScrollPrintArea() {
  if (observer_ != nullptr) observer_->BeforeScroll(*this);
  std::move(cells_.begin() + 1, cells_.begin() + kPrintAreaLines, cells_.begin());
  cells_[kPrintAreaLines - 1].fill(kBlank);
  ++scroll_count_;
}

void Screen::Clear() {
  if (observer_ != nullptr) observer_->BeforeClear(*this);
  for (auto& line : cells_) line.fill(kBlank);
  line_ = 1;
  column_ = 1;
}

void Screen::MoveCursor(int line, int column) {
  assert(line >= 1 && line <= kScreenLines && column >= 1 && column <= width_);
  line_ = line;
  column_ = column;
}

}  // namespace wks
