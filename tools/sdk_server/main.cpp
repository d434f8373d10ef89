// zorv_server_stand_in: runs the local stand-in for the maker's SDK server.
//   zorv_server_stand_in [--mode normal|slow|500|malformed|silent] [--uid N] [--app-data FILE]
// Prints the base URL to use as the "sdk_server_url" setting, then serves until killed,
// printing each request it receives.
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "zorv_server_stand_in.h"

int main(int argc, char** argv) {
  ZorvServerStandIn server;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i], value = argv[i + 1];
    if (opt == "--mode") {
      if (value == "slow")
        server.SetMode(ZorvServerStandIn::Mode::Slow);
      else if (value == "500")
        server.SetMode(ZorvServerStandIn::Mode::Error500);
      else if (value == "malformed")
        server.SetMode(ZorvServerStandIn::Mode::Malformed);
      else if (value == "silent")
        server.SetMode(ZorvServerStandIn::Mode::Silent);
    } else if (opt == "--app-data") {
      std::ifstream in(value);
      auto data = nlohmann::json::parse(in, nullptr, false);
      if (data.is_discarded()) {
        std::cerr << value << " is not JSON\n";
        return 2;
      }
      server.SetLoginAnswer(4242, data);
    }
  }
  if (server.Start() == 0) {
    std::cerr << "could not bind 127.0.0.1\n";
    return 1;
  }
  std::cout << server.BaseUrl() << std::endl;
  size_t seen = 0;
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto requests = server.Requests();
    for (; seen < requests.size(); ++seen) std::cout << requests[seen].path << " " << requests[seen].data << std::endl;
  }
}
