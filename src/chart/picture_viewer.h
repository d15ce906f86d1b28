// The picture viewer: menu choice 4.
#pragma once
#include "core/session.h"

namespace qv {

void viewPicture(Session&);

}  // namespace qv
