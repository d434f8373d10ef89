#include "engine/core/log.h"

int main() {
  engine::Log::Info("bathline");
  return 0;
}
