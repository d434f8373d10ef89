#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndCallsItsFunctionsTyped) {
  std::string error;
  auto lib = SharedLibrary::Open({"libbathline-missing.so.9", "libm.so.6"}, error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(lib->name(), "libm.so.6");
  auto* cosine = lib->Symbol<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(lib->Address("no_such_function_here"), nullptr);
}

TEST(SharedLibrary, NoneLoadingGivesNullAndSaysWhyForEachName) {
  std::string error;
  EXPECT_EQ(SharedLibrary::Open({"libbathline-missing.so.9", "/nowhere/libother.so.1"}, error), nullptr);
  EXPECT_NE(error.find("libbathline-missing.so.9"), std::string::npos) << error;
  EXPECT_NE(error.find("/nowhere/libother.so.1"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
