// What every in-process test ends by asserting.
#include <gtest/gtest.h>

#include "test_support.h"

namespace testing_support {

Harness::~Harness() {
  // The plug-in's terminator is held to the same rules as the rest of it.
  host.stop();
  EXPECT_TRUE(host.ledger.misuse.empty()) << "the toolkit was misused:\n" << standin::MisuseText(host.ledger);
  EXPECT_EQ(host.resources.counts().total(), 0u) << "left allocated: " << standin::Describe(host.resources.counts());
}

}  // namespace testing_support
