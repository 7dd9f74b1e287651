#pragma once

namespace wks {

/// Thrown when the process must end from outside the program: a terminating
/// signal, or standard output closed under it. `main` ends with 128 + signal
/// once every resource has been given back.
struct TerminatedBySignal {
  int signal;
};

}  // namespace wks
