#pragma once

#include <string>

/// The maker's app id ("tavo_app_id"), sent with every server report.
struct ZorvOtherConfig {
  std::string tavo_app_id;
};
