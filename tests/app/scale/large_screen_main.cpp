#include "private_home.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The window tests of a window larger than its layout: the offscreen
// platform with one screen of 2560 × 1440 in the window's pixels, room for
// the window maximised at every scale, with settings and data folders of
// their own.
int main(int argc, char** argv)
{
    const QTemporaryDir home;
    UsePrivateHome(home);
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == QLatin1String("offscreen")) {
        const QString screens = home.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // Under Qt's own scaling the screen has as many more pixels, so it
        // is as large in the window's pixels.
        bool given = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
        const double scale = given && factor > 0 ? factor : 1.0;
        file.write(QStringLiteral(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": %1, "height": %2,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(int(2560 * scale))
                       .arg(int(1440 * scale))
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
