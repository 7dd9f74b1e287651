/*
 * Chooses the response to a failed step from the error code and line held by ErrorService. Code 57
 * prints a message and ends the program; a failure that no course takes over is printed with its
 * code and line, after which the error trap is disarmed. Every action runs through errors.Run
 * under its own line number.
 */
#include "listing/error_recovery.h"

#include "console/keyboard_input.h"

namespace wks {

namespace {

constexpr std::int16_t kDeviceIoError = 57;
constexpr std::int16_t kDeviceTimeout = 24;
constexpr std::int16_t kDeviceFault = 25;
constexpr std::int16_t kInputPastEnd = 62;
constexpr std::int16_t kBadRecordNumber = 63;
constexpr Single kAppendingExtensionLine = 6070;
constexpr Single kReadingByteLine = 7560;
// Must equal the number FetchNextByte passes to ResumeTarget, or the resume has no place to go.
constexpr std::uint16_t kFetchReturnLine = 7590;

void ReportAndHandOver(Console& console, ErrorService& errors) {
  errors.Run(15900, [&] {
    console.PrintText("ERROR #", Ending::StayOnLine);
    console.PrintNumber(errors.ErrorCode(), Ending::StayOnLine);
    console.PrintText(" IN LINE ", Ending::StayOnLine);
    console.PrintNumber(errors.ErrorLine(), Ending::EndLine);
  });
  // The trap is disarmed in a separate step, after the message has been printed.
  errors.Run(15910, [&] { errors.DisarmErrorTrap(); });
}

}  // namespace

// The loop has no exit of its own: it ends only when ResumeFailedStep, called once PollKey yields
// a key, does not come back. Each pass without a key prints the message again.
void CheckDiskDriveCourse(Console& console, ErrorService& errors) {
  for (;;) {
    errors.Run(15070, [&] {
      console.PrintText("", Ending::EndLine);
      console.PrintText("**** Check disk drive -- press any key to continue ****", Ending::EndLine);
    });
    errors.Run(15080, [&] {
      if (!PollKey(console).empty()) errors.ResumeFailedStep();
    });
  }
}

// Sets the same end state as FetchNextByte does past the last byte, and does so before ResumeAt
// moves control away.
void EndOfDataCourse(ProgramValues& values, ErrorService& errors) {
  errors.Run(15210, [&] {
    values.done = true;
    values.current_byte.clear();
    errors.ResumeAt(kFetchReturnLine);
  });
}

void ErrorRecovery(ProgramValues& values, Console& console, ErrorService& errors) {
  const std::int16_t code = errors.ErrorCode();
  const Single line = errors.ErrorLine();
  if (code == kDeviceIoError) {
    errors.Run(15030, [&] {
      console.PrintText("", Ending::EndLine);
      console.PrintText("**** I/O Error         ****", Ending::EndLine);
      errors.EndProgram();
    });
  }
  if (code >= kDeviceTimeout && code <= kDeviceFault) {
    if (line != kAppendingExtensionLine) {
      if (code == kInputPastEnd || code == kBadRecordNumber) EndOfDataCourse(values, errors);
    } else if (line == kReadingByteLine) {
      CheckDiskDriveCourse(console, errors);
    }
  }
  ReportAndHandOver(console, errors);
}

}  // namespace wks
