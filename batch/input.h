#pragma once

#include <string>

#include "worksheet/read_error.h"

namespace wks {

/// One entry of the run's list of inputs.
struct Input {
  enum class Kind {
    /// Named on the command line or in the list of --files-from.
    Named,
    /// Found in a directory walk: read only when it is a worksheet.
    Found,
    /// The FILE operand "-".
    StandardInput,
    /// A directory or list that could not be read to its end: `failure`.
    Unlisted,
  };
  std::string path;
  Kind kind = Kind::Named;
  ReadError failure;

  friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace wks
