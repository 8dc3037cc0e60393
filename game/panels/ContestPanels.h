// The contest panels of match rooms (MatchManager) and PK rooms (PkManager): the game controller
// routes the contest records to them, firing debits and reads their bullet score, catching adds
// to their contest score.
#pragma once

#include "game/panels/MatchPanels.h"
#include "game/panels/PkPanels.h"
