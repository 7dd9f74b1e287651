#include "listing/name_scanner.h"

#include "listing/program_values.h"

namespace wks {
namespace {

constexpr int kNameFieldEnd = 15;
constexpr int kLastBodyIndex = 24;
constexpr int kLastHeaderIndex = 28;

std::int16_t RowFromBytes(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PrintListingLine(const NameScanner& scanner, const ColumnLetters& letters, Console& console) {
  console.PrintField(scanner.range_name);
  console.PrintText("   ", Ending::StayOnLine);
  console.PrintText(CellReference(letters, scanner.start_column, scanner.start_row), Ending::StayOnLine);
  console.PrintText("..", Ending::StayOnLine);
  console.PrintText(CellReference(letters, scanner.end_column, scanner.end_row), Ending::StayOnLine);
  console.PrintText("", Ending::EndLine);
}

void DecodeRunByte(NameScanner& scanner, std::uint8_t byte, bool& done, const ColumnLetters& letters,
                   Console& console) {
  const int index = scanner.body_index;
  if (index <= kNameFieldEnd) {
    if (byte != 0) scanner.range_name.push_back(static_cast<char>(byte));
  } else if (index == 17) {
    scanner.start_column = byte;
  } else if (index == 19 || index == 23) {
    scanner.row_low_byte = byte;
  } else if (index == 20) {
    scanner.start_row = RowFromBytes(scanner.row_low_byte, byte);
  } else if (index == 21) {
    scanner.end_column = byte;
  } else if (index == kLastBodyIndex) {
    scanner.end_row = RowFromBytes(scanner.row_low_byte, byte);
    PrintListingLine(scanner, letters, console);
    scanner.range_name.clear();
  } else if (index > kLastBodyIndex) {
    // The run goes on only while each body is followed by another name header.
    if (byte != kNameRecordHeader[static_cast<std::size_t>(index - kLastBodyIndex - 1)]) done = true;
  }
  // 16, 18 and 22 are the last name byte and the column high bytes: unused.
  scanner.body_index = index == kLastHeaderIndex ? 1 : index + 1;
}

}  // namespace

void ScanByte(NameScanner& scanner, std::uint8_t byte, bool& done, const ColumnLetters& letters,
              Console& console) {
  if (scanner.scan_state == 4) {
    DecodeRunByte(scanner, byte, done, letters, console);
    return;
  }
  // The header holds a single 0x0B, so a byte that breaks a partial match
  // can only begin a new match itself: test it again from the start.
  if (byte != kNameRecordHeader[static_cast<std::size_t>(scanner.scan_state)]) scanner.scan_state = 0;
  if (byte == kNameRecordHeader[static_cast<std::size_t>(scanner.scan_state)]) ++scanner.scan_state;
}

void ScanByte(ProgramValues& values, Console& console) {
  ScanByte(values.scanner, static_cast<std::uint8_t>(values.current_byte[0]), values.done, values.column_letters,
           console);
}

}  // namespace wks
