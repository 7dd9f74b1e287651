#pragma once

#include "console/clock.h"
#include "console/signal_watch.h"

namespace wks {

/// The system's clocks; waits end early on a break request (Ctrl-C).
class RealClock : public Clock {
 public:
  explicit RealClock(SignalWatch& signals) : signals_(signals) {}

  std::chrono::nanoseconds Now() override { return MonotonicNow(); }
  CalendarTime LocalTime() override;
  void WaitUntil(std::chrono::nanoseconds deadline) override;

 private:
  SignalWatch& signals_;
};

}  // namespace wks
