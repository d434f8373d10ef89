// A component that takes string messages the native side sends to its object by
// method name (the engine's native bridge delivers them on the main loop).
#pragma once

#include <string>

#include "engine/platform/native_bridge.h"

class NativeMessageReceiver : public engine::NativeMessageTarget {};
