/*
 * Generates the pack once for a test suite, into a temporary folder its tests share and read
 * through path and JSON helpers; the folder goes when the suite ends.
 */
#pragma once
// The pack generated once per test program from the project's manifest.
#include <gtest/gtest.h>

#include "support.h"

namespace packtest {

class FullPackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before generate(), because pack() dereferences it.
    dir_ = new TempDir;
    const GeneratorRun r = generate(PACK_MANIFEST, pack());
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path pack() { return dir_->path() / "pack"; }
  static nlohmann::json skeletonJson(const std::string& name) {
    return nlohmann::json::parse(readFile(pack() / (name + ".json")));
  }

  const nlohmann::json m = manifest();

 private:
  static inline TempDir* dir_ = nullptr;
};

}  // namespace packtest
