#pragma once
#include "game/manager/game_manager.h"
