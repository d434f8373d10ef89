// The server's switches for one placement; a placement without an entry shows both.
#pragma once

#include <string>

struct ZorvAdConfig {
  int location = -1;
  bool show_banner_ad = true;
  bool show_intersitial_ad = true;

  std::string ToString() const {
    return "#location=" + std::to_string(location) + " #show_banner_ad=" + (show_banner_ad ? "True" : "False") +
           " #show_intersitial_ad=" + (show_intersitial_ad ? "True" : "False");
  }
};
