#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

// Keeps the program's settings (the folder it last saved in) away from the
// user's own: they go to a folder of the test program's own. Call it before
// the first settings are read.
inline void KeepUserSettingsAway()
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
}

// What a save dialog offered before the test answered it.
struct OfferedSave {
    bool shown = false;
    QString folder;
    QString name;
    QStringList filters;
    QString selectedFilter; // the file type chosen as the dialog opened
    bool confirmsOverwrite = false;
};

// Answers the next save dialog the window opens, while this object lives:
// saves to `path`, or cancels when `path` is empty; `filter`, when given,
// is the file type the user picks first.
class SaveDialogAnswer {
public:
    explicit SaveDialogAnswer(const QString& path, const QString& filter = {})
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this, path, filter] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer_.stop();
            offered_.shown = true;
            offered_.folder = dialog->directory().absolutePath();
            const QStringList files = dialog->selectedFiles();
            offered_.name = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
            offered_.filters = dialog->nameFilters();
            offered_.selectedFilter = dialog->selectedNameFilter();
            offered_.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept(); // through the save checks of the dialog
            }
        });
        timer_.start();
    }

    const OfferedSave& Offered() const { return offered_; }

private:
    QTimer timer_;
    OfferedSave offered_;
};
