#pragma once
#include "engine/render/draw_list.h"
