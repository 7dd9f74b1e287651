#pragma once

#include <cstdint>

namespace wks {

/// Thrown by an operation that fails; the error service decides where it goes.
struct RaisedError {
  std::uint8_t code;
};

/// Thrown to stop the program on a break request; the error service prints
/// "*Break*" and ends the program.
struct BreakStopRequest {};

/// Thrown when the program has ended; carries the termination status.
struct ProgramEnd {
  int status;
};

/// Fails the running operation with `code`.
[[noreturn]] inline void RaiseError(std::uint8_t code) { throw RaisedError{code}; }

/// Stops the program with "*Break*".
[[noreturn]] inline void BreakStop() { throw BreakStopRequest{}; }

/// Thrown when the process must end from outside the program: a terminating
/// signal, or standard output closed under it. `main` ends with 128 + signal
/// once every resource has been given back.
struct TerminatedBySignal {
  int signal;
};

}  // namespace wks
