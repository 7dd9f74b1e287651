#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wks {

/// The devices a name prefix may call for.
enum class DeviceName { None, Keyboard, Screen, Cassette, Com1, Com2, Lpt1, Lpt2, Lpt3 };

/// Where a file name leads: a disk file in the current directory, or the
/// ErrorCode and line at which it is refused.
struct FileNameOutcome {
  /// The device of the prefix; None for a disk file.
  DeviceName device = DeviceName::None;
  /// The 8.3 name to look up when the outcome is a disk file.
  std::string disk_name;
  /// 0 when the disk file may be opened; otherwise the failure's ErrorCode.
  std::uint8_t error_code = 0;
  /// The line of the failure: 6080, or 6090 for the screen device.
  std::uint16_t error_line = 0;
};

/// Appends ".WKS" when the text holds no dot at all.
void AppendDefaultExtension(std::string& file_spec);

/// Applies the drive, device and 8.3 name rules to a typed file name whose default
/// extension has already been added. Touches nothing outside.
FileNameOutcome ResolveFileName(std::string_view file_spec);

}  // namespace wks
