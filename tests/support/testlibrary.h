#pragma once

#include "core/app/app.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace qarna::test {

// A test on a new demo workspace with its data module connected to the library.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The integer the one-row query gives, read on the shared query.
    int countOf(const QString &sql);

    TempWorkspace ws;
    std::unique_ptr<TApp> app;
};

} // namespace qarna::test
