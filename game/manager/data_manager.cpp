/*
 * Does nothing at start-up beyond writing one line to the log.
 */
#include "game/manager/data_manager.h"

#include "engine/core/log.h"

void DataManager::Init() { engine::Log::Info("CameManager单例初始化完成"); }
