#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A suite whose set-up fails when QARNA_BREAK_SETUP is set. The harness check runs it with and
// without the variable: intact it passes, broken it must fail the run, not pass as skipped.
class BrokenSetUpProbe : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(std::getenv("QARNA_BREAK_SETUP"), nullptr) << "set-up broken on purpose";
    }
};

} // namespace

TEST_F(BrokenSetUpProbe, RunsAfterItsSetUp)
{
    SUCCEED();
}
