#include "subcommand_application.h"

#include "font_substitution.h"
#include "qt_translations.h"
#include "trace_tag.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>

namespace {

// The platform's notes (of the offscreen platform a PDF is drawn on) are no
// news on a terminal; the program's own traces (qlm.*) and every error still are.
void QuietPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool ours = context.category && QByteArray(context.category).startsWith("qlm");
    if (!ours && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg))
        return;
    const QString tag = TraceTag();
    std::fprintf(stderr, "%s\n", qUtf8Printable(tag.isEmpty() ? text : QLatin1Char('[') + tag + QStringLiteral("] ") + text));
}

// The reads need no display, no fonts and no printers. Only a report's PDF
// is drawn, on the offscreen platform; Qt cannot make that application
// after another, so it is chosen before either.
std::unique_ptr<QCoreApplication> MakeReadsApplication(bool offscreenGui, int& argc, char* argv[])
{
    qInstallMessageHandler(QuietPlatformMessages);
    // A file that outgrows the user's size limit is a failed write to
    // report, not a reason to die with the read half saved.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<QCoreApplication> application;
    if (!offscreenGui) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        UseTahomaSubstitute();
    }
    QCoreApplication::setApplicationName(QStringLiteral("qlm-stat"));
    LoadQtTranslations(*application, QLocale::system()); // the system's reasons in the user's language
    return application;
}

} // namespace

std::unique_ptr<QCoreApplication> MakeSubcommandApplication(SubcommandApplication kind, int& argc, char* argv[])
{
    if (kind != SubcommandApplication::Core)
        return MakeReadsApplication(kind == SubcommandApplication::ReadsOffscreenGui, argc, argv);
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qlm-stat"));
    return application;
}
