#pragma once

#include <QCoreApplication>

#include <memory>

// The application object a subcommand runs on, made before its run. None
// needs a display: the window alone runs on one (main.cpp).
enum class SubcommandApplication {
    // A core application as Qt makes it: Qt's own notes go to standard error.
    Core,
    // A core application for the reads: only the program's own traces
    // (qlm.*) and errors reach standard error, Qt's texts speak the user's
    // language, and a file that outgrows the size limit is a failed write.
    ReadsCore,
    // The same on a GUI application of the offscreen platform, whatever the
    // environment names, with the report's font: a PDF is drawn without a
    // display.
    ReadsOffscreenGui,
};

std::unique_ptr<QCoreApplication> MakeSubcommandApplication(SubcommandApplication kind, int& argc, char* argv[]);
