#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wks {

enum class OutputFormat { Text, Csv, Json };

/// How the names of a worksheet are found.
enum class ScanMode {
  /// The record chain is walked: every range-name record of the format.
  Records,
  /// The first run of 0B 00 18 00 records, exactly as the dialogue lists it.
  Bytes,
};

/// What the command line asks for.
struct BatchOptions {
  OutputFormat format = OutputFormat::Text;
  ScanMode scan = ScanMode::Records;
  bool recursive = false;
  /// The list of inputs, "-" for standard input; empty when FILEs are named.
  std::optional<std::string> files_from;
  /// The list's entries end with NUL, not with a line feed.
  bool null_separated = false;
  unsigned jobs = 1;
  bool progress = true;
  std::vector<std::string> files;
};

/// A command line that ends before any file is read: its text goes to
/// standard output (help, version) or to standard error (a usage error).
struct EarlyExit {
  std::string text;
  bool to_stderr = false;
  int status = 0;
};

/// Reads the options; `default_jobs` is the number of jobs when -j is not
/// given.
std::variant<BatchOptions, EarlyExit> ParseBatchOptions(int argc, const char* const* argv, unsigned default_jobs);

}  // namespace wks
