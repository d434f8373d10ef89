// libFuzzer harness: skeleton files (see fuzz_targets.h). Built by the fuzz preset.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bathline::fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bathline::fuzz::Skeleton(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
