#include "listing/host_error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace wks {
namespace {

TEST(HostErrorCodesTest, OpenAndReadFailuresMapToTheProgramsCodes) {
  struct Case {
    int error;
    int open_code;
    int read_code;
  };
  const Case cases[] = {
      {EACCES, 67, 72}, {EPERM, 67, 72},  {ELOOP, 67, 72}, {ENOTDIR, 67, 72}, {EMFILE, 67, 72},
      {ENXIO, 71, 71},  {EIO, 72, 72},    {EISDIR, 67, 72},
#ifdef ENOMEDIUM
      {ENOMEDIUM, 71, 71},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorCodeOfOpenFailure(c.error), c.open_code) << c.error;
    EXPECT_EQ(ErrorCodeOfReadFailure(c.error), c.read_code) << c.error;
  }
}

}  // namespace
}  // namespace wks
