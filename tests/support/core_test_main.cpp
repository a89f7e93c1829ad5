#include "private_home.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Tests of what runs without a window: a core application only, so a
// widget or a platform plugin that sneaks in fails to link or to start.
int main(int argc, char** argv)
{
    const QTemporaryDir home;
    UsePrivateHome(home);
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
