#include <gtest/gtest.h>

#include <QThreadPool>

#ifdef QT_WIDGETS_LIB
#include "ui/app/qarnaapplication.h"
using TestApplication = qarna::TQarnaApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// GoogleTest reports the tests of a suite whose SetUpTestSuite failed as skipped, and CTest
// counts a skipped test as no failure: a broken set-up would pass the run. Each such test is
// failed instead, with the reason, before GoogleTest marks it skipped.
class FailTestsOfBrokenSuites : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const ::testing::TestSuite *suite
            = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (suite && suite->ad_hoc_test_result().Failed())
            ADD_FAILURE() << "not run: the set-up of its suite failed (see above)";
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailTestsOfBrokenSuites);
    const int result = RUN_ALL_TESTS();
    // The pool's threads (the raster engine and the realistic renderer start them) are joined
    // before the program ends: the leak checker cannot walk threads still alive at exit.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
