#include "listing/app.h"

namespace wks {

int RunWksnames() { return 0; }

}  // namespace wks
