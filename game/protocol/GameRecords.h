// Every game record of the fishing table (main command 200) in both directions: include this to
// read or write any of them. Each record type names its sub command (kSub) and size rule (kRule);
// ReadRecord(data, size, record) refuses a size its rule refuses and otherwise never reads past
// `size` (fields a shorter record lacks read as 0); WriteRecord(record) gives its full wire bytes.
#pragma once

#include "game/protocol/CatchRecords.h"
#include "game/protocol/ChairRecord.h"
#include "game/protocol/ConfigRecords.h"
#include "game/protocol/ContestRecords.h"
#include "game/protocol/FishRecords.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/PanelRecords.h"
#include "game/protocol/PlayerRecords.h"
#include "game/protocol/RecordSize.h"
#include "game/protocol/ShotRecords.h"
#include "game/protocol/SkillRecords.h"
