#pragma once

namespace wks {

/// Runs wksnames on the process's standard input and output; returns the
/// process exit status.
int RunWksnames();

}  // namespace wks
