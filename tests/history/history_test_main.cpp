#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The history's tests need no display: Qt SQL loads its drivers through the
// application object. The user's data folder is one of the test's own.
int main(int argc, char** argv)
{
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qlm-stat"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
