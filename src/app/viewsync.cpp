#include "app/viewsync.h"

namespace norvast {

ViewSync::ViewSync(TextView&, TextView&) {}
ViewSync::~ViewSync() = default;

}  // namespace norvast
