#pragma once
// Every record of the wire and of the stores, plus the envelopes and the JSON mapping.
#include "protocol/envelope.h"
#include "protocol/items.h"
#include "protocol/json_reader.h"
#include "protocol/json_writer.h"
#include "protocol/records/account.h"
#include "protocol/records/game_sync.h"
#include "protocol/records/leaderboard.h"
#include "protocol/records/room.h"
#include "protocol/records/server_docs.h"
#include "protocol/records/server_settings.h"
#include "protocol/records/settings.h"
#include "protocol/records/social.h"
