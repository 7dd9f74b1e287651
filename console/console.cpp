#include "console/console.h"

#include <cstring>

#include "console/date_time_text.h"

namespace wks {

namespace {

constexpr int kFieldWidth = 16;
constexpr std::string_view kFieldBlanks = "                ";
static_assert(kFieldBlanks.size() == kFieldWidth);
constexpr int kTabStop = 8;
constexpr std::int16_t kBeepFrequency = 800;
constexpr Single kBeepTicks = 4;

/// The bytes that do something else than show as a character: the ones the
/// switch of `WriteCharQuietly` acts on.
constexpr std::uint32_t kScreenEffectBytes = 1u << 7 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13 | 1u << 28 | 1u << 29;

bool HasScreenEffect(std::uint8_t byte) { return byte < 32 && (kScreenEffectBytes >> byte & 1u) != 0; }

/// How many bytes at the front of `text` have no screen effect.
std::size_t BytesWithoutEffect(std::string_view text) {
  // Eight bytes at a time while none is below 32: subtracting 32 from each
  // byte borrows into its high bit only for those.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  std::size_t plain = 0;
  for (std::uint64_t word = 0; text.size() - plain >= sizeof word; plain += sizeof word) {
    std::memcpy(&word, text.data() + plain, sizeof word);
    if (((word - 32 * kOnes) & ~word & kHighBits) != 0) break;
  }
  while (plain < text.size() && !HasScreenEffect(static_cast<std::uint8_t>(text[plain]))) ++plain;
  return plain;
}

}  // namespace

Console::Console(Screen& screen, DisplayHost& host, Clock& clock, Keyboard& keyboard)
    : screen_(screen), host_(host), clock_(clock), keyboard_(keyboard), tones_(clock, keyboard, host) {
  screen_.SetObserver(&host_);
}

void Console::PlaceItem(std::string_view text, Ending ending) {
  const int used = screen_.CursorColumn() - 1;
  if (static_cast<int>(text.size()) > screen_.Width() - used && used > 0) screen_.NewLine();
  WriteTextQuietly(text);
  if (ending == Ending::EndLine) screen_.NewLine();
  host_.Changed();
}

void Console::PrintText(std::string_view text, Ending ending) { PlaceItem(text, ending); }

void Console::PrintNumber(std::int16_t value, Ending ending) { PlaceItem(NumberText(value) + " ", ending); }

void Console::PrintNumber(Single value, Ending ending) { PlaceItem(NumberText(value) + " ", ending); }

void Console::PrintField(std::string_view text) {
  const std::string_view shown = text.substr(0, kFieldWidth);
  WriteTextQuietly(shown);
  WriteTextQuietly(kFieldBlanks.substr(shown.size()));
  host_.Changed();
}

void Console::WriteChar(std::uint8_t byte) {
  WriteCharQuietly(byte);
  host_.Changed();
}

void Console::WriteText(std::string_view text) {
  WriteTextQuietly(text);
  host_.Changed();
}

void Console::WriteTextQuietly(std::string_view text) {
  while (!text.empty()) {
    const std::size_t plain = BytesWithoutEffect(text);
    screen_.Write(text.substr(0, plain));
    if (plain == text.size()) return;
    WriteCharQuietly(static_cast<std::uint8_t>(text[plain]));
    text.remove_prefix(plain + 1);
  }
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
