#include "support/testlibrary.h"

#include "core/app/database.h"
#include "core/demo/demoworkspace.h"

namespace qarna::test {

void LibraryTest::SetUp()
{
    initWorkspace(ws.path());
    app = std::make_unique<TApp>(ws.path());
    app->DataModuleCreate();
    ASSERT_TRUE(app->IsConnected()) << app->DbError.toStdString();
}

int LibraryTest::countOf(const QString &sql)
{
    execBound(app->Q, sql);
    const int n = app->Q.next() ? app->Q.value(0).toInt() : -1;
    app->Q.finish();
    return n;
}

} // namespace qarna::test
