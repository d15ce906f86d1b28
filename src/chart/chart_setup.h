// Chart set-up: the menu's choice 2 and every answer it routes there.
#pragma once
#include "core/session.h"

namespace qv {

void setUpChart(Session&);

}  // namespace qv
