// A picture of the real window after a one-month read of the simulated
// meter, for looking at by hand on a real display server:
//   xvfb-run -a build/tests/app/window_shot shot.png [year month] [seed]
// The month read runs at a 1 ms tick; "now" is the end of the month after.
#include "form1.h"
#include "scale/window_scale.h"
#include "own_port.h"
#include "meter_sim.h"
#include "period_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot FILE.png [YEAR MONTH] [SEED]   (SHOT_MISSING=I,J,...: hour indexes the meter leaves unanswered; SHOT_SCALE=PERCENT; SHOT_SIZE=WxH)\n");
        return 2;
    }
    const int year = argc > 3 ? std::atoi(argv[2]) : 2015;
    const int month = argc > 3 ? std::atoi(argv[3]) : 2;
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

    MeterSim sim(1, seed);
    if (const char* missing = std::getenv("SHOT_MISSING")) {
        QSet<int> indexes;
        for (const QString& index : QString::fromLatin1(missing).split(QLatin1Char(',')))
            indexes.insert(index.toInt());
        sim.SetMissingRecords(indexes);
    }
    TForm1 form;
    form.ShowErrorMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    const QDate start(year, month, 1);
    form.Now = [start] { return QDateTime(start.addMonths(2), QTime(12, 0)); };
    form.FormCreate();
    form.ChoosePort(OwnPortPath(sim.PortPath()));
    if (const char* scale = std::getenv("SHOT_SCALE"))
        form.Scaling->Apply(std::atoi(scale));
    if (const char* size = std::getenv("SHOT_SIZE")) {
        const QStringList sides = QString::fromLatin1(size).split(QLatin1Char('x'));
        if (sides.size() == 2)
            form.resize(sides[0].toInt(), sides[1].toInt());
    }
    form.show();
    QTest::qWaitForWindowExposed(&form);
    form.Timer_error->setInterval(1);
    ChooseStart(form, start, 0);
    form.ButtonM->click();
    form.Timer_error->setInterval(6);
    // The layouts and repaints the read left queued, then the picture.
    QCoreApplication::sendPostedEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
