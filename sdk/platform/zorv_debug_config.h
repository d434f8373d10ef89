#pragma once

#include <optional>
#include <string>

/// The editor's configuration: nothing is read from the file for it.
struct ZorvDebugConfig {
  std::optional<std::string> appId;
  std::string version = "1.0.0";
};
