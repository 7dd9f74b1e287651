#include "console/real_devices.h"

#include <unistd.h>

#include "console/stream_keyboard.h"
#include "console/transcript_host.h"

namespace wks {

RealDevices::RealDevices(int width) : screen_(width) {}

RealDevices::~RealDevices() {
  host_.reset();
  keyboard_.reset();
}

std::unique_ptr<RealDevices> RealDevices::Open(std::string& /*problem*/) {
  std::unique_ptr<RealDevices> devices(new RealDevices(kMaxScreenWidth));
  devices->keyboard_ = std::make_unique<StreamKeyboard>(STDIN_FILENO, devices->signals_);
  devices->host_ = std::make_unique<TranscriptHost>(devices->screen_, STDOUT_FILENO);
  devices->screen_.SetObserver(devices->host_.get());
  return devices;
}

}  // namespace wks
