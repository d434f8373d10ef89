// DataManager: an empty manager kept for its place in the start-up order.
#pragma once

#include "game/manager/singleton.h"

class DataManager : public Singleton<DataManager> {
 public:
  void Init() override;
};
