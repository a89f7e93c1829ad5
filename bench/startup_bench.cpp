// Start-up to the window shown, and peak resident memory after 5 s idle.
// The start is the process's own start as the kernel recorded it, so loading
// the libraries counts; the window counts as shown at its first paint.
#include "form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Milliseconds since the process started (kernel start time, 10 ms grain).
double MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startSeconds = fields.value(19).toDouble() / sysconf(_SC_CLK_TCK);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - startSeconds) * 1000;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shownAtMs < 0)
            shownAtMs = MsSinceProcessStart();
        return false;
    }
    double shownAtMs = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TForm1 form;
    FirstPaint paint;
    form.installEventFilter(&paint);
    form.FormCreate();
    form.show();
    QTimer::singleShot(5000, &application, &QCoreApplication::quit);
    QApplication::exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("start-up to window shown: %.0f ms; peak resident memory after 5 s idle: %.1f MB\n",
                paint.shownAtMs, usage.ru_maxrss / 1024.0);
    return 0;
}
