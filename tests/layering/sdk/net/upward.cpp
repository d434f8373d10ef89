#include <game/level/level.h>
