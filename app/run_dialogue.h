#pragma once

namespace wks {

/// Runs the interactive dialogue on the process's standard input and output; returns the
/// process exit status.
int RunDialogue();

}  // namespace wks
