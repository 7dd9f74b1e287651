#include "console/console.h"

#include "console/date_time_text.h"

namespace wks {

namespace {

constexpr int kFieldWidth = 16;
constexpr int kTabStop = 8;
constexpr std::int16_t kBeepFrequency = 800;
constexpr Single kBeepTicks = 4;

}  // namespace

Console::Console(Screen& screen, DisplayHost& host, Clock& clock, Keyboard& keyboard)
    : screen_(screen), host_(host), clock_(clock), keyboard_(keyboard), tones_(clock, keyboard, host) {
  screen_.SetObserver(&host_);
}

void Console::PlaceItem(std::string_view text, Ending ending) {
  const int used = screen_.CursorColumn() - 1;
  if (static_cast<int>(text.size()) > screen_.Width() - used && used > 0) screen_.NewLine();
  for (char byte : text) WriteCharQuietly(static_cast<std::uint8_t>(byte));
  if (ending == Ending::EndLine) screen_.NewLine();
  host_.Changed();
}

void Console::PrintText(std::string_view text, Ending ending) { PlaceItem(text, ending); }

void Console::PrintNumber(std::int16_t value, Ending ending) { PlaceItem(NumberText(value) + " ", ending); }

void Console::PrintNumber(Single value, Ending ending) { PlaceItem(NumberText(value) + " ", ending); }

void Console::PrintField(std::string_view text) {
  const std::string_view shown = text.substr(0, kFieldWidth);
  for (char byte : shown) WriteCharQuietly(static_cast<std::uint8_t>(byte));
  for (int i = static_cast<int>(shown.size()); i < kFieldWidth; ++i) WriteCharQuietly(' ');
  host_.Changed();
}

void Console::WriteChar(std::uint8_t byte) {
  WriteCharQuietly(byte);
  host_.Changed();
}

void Console::WriteText(std::string_view text) {
  for (char byte : text) WriteCharQuietly(static_cast<std::uint8_t>(byte));
  host_.Changed();
}

void Console::WriteCharQuietly(std::uint8_t byte) {
  switch (byte) {
    case 13:
    case 10:
      screen_.NewLine();
      break;
    case 12:
      screen_.Clear();
      break;
    case 7:
      host_.Changed();
      Tone(kBeepFrequency, kBeepTicks);
      break;
    case 9:
      do {
        screen_.Put(' ');
      } while ((screen_.CursorColumn() - 1) % kTabStop != 0);
      break;
    case 28:
      screen_.MoveRight();
      break;
    case 29:
      screen_.MoveLeft();
      break;
    default:
      screen_.Put(byte);
      break;
  }
}

void Console::LineEnd() {
  screen_.NewLine();
  host_.Changed();
}

void Console::ClearScreen() {
  screen_.Clear();
  host_.Changed();
}

void Console::SetCursorVisible(bool visible) {
  screen_.SetCursorVisible(visible);
  host_.Changed();
}

std::string Console::DateText() { return wks::DateText(clock_.LocalTime()); }

std::string Console::TimeText() { return wks::TimeText(clock_.LocalTime()); }

}  // namespace wks
