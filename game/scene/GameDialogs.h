// The table's dialogs live with the side panels, which open them too.
#pragma once

#include "game/panels/GameDialogs.h"
