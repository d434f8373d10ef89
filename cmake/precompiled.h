// Headers nearly every source of ours includes, directly or through an engine header;
// built once per target instead of once per source (BATHLINE_PCH).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
