// The table's filled texts live with the side panels, which show them too.
#pragma once

#include "game/panels/TableText.h"
