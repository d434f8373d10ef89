/*
 * Opens a shared library from a list of candidate names, then reaches its functions by typed
 * symbol, raw address or bound pointer, checking both the results and the error text.
 */
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndCallsItsFunctionsTyped) {
  std::string error;
  // The missing name comes first, so Open has to move on to the second and still leave error
  // empty.
  auto lib = SharedLibrary::Open({"libbathline-missing.so.9", "libm.so.6"}, error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(lib->name(), "libm.so.6");
  auto* cosine = lib->Symbol<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(lib->Address("no_such_function_here"), nullptr);

  // A list of bindings names its first gap and still binds the rest.
  double (*sine)(double) = nullptr;
  double (*missing)(double) = nullptr;
  double (*alsoMissing)(double) = nullptr;
  error.clear();
  bool all = lib->Bind("no_such_function_here", missing, error);
  // &= runs this Bind even after a failure; a short-circuiting && would skip the sin binding too
  // and leave sine null.
  all &= lib->Bind("no_second_function", alsoMissing, error);
  all &= lib->Bind("sin", sine, error);
  EXPECT_FALSE(all);
  EXPECT_EQ(error, "libm.so.6 has no no_such_function_here");
  ASSERT_NE(sine, nullptr);
  EXPECT_DOUBLE_EQ(sine(0.0), 0.0);
}

TEST(SharedLibrary, NoneLoadingGivesNullAndSaysWhyForEachName) {
  std::string error;
  EXPECT_EQ(SharedLibrary::Open({"libbathline-missing.so.9", "/nowhere/libother.so.1"}, error), nullptr);
  // Open's text has to keep both failed names, whereas Bind above keeps only the first.
  EXPECT_NE(error.find("libbathline-missing.so.9"), std::string::npos) << error;
  EXPECT_NE(error.find("/nowhere/libother.so.1"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
