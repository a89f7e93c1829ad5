#include "window_settings.h"

#include "program_settings.h"
#include "window/window_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kScaleKey = QStringLiteral("window/scale");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");

} // namespace

int WindowScaleSetting()
{
    return KnownWindowScale(ProgramSettings().value(kScaleKey, 100).toInt());
}

void SetWindowScaleSetting(int percent)
{
    QSettings settings = ProgramSettings();
    settings.setValue(kScaleKey, KnownWindowScale(percent));
    settings.sync();
}

void SaveWindowPlace(const QWidget& window)
{
    QSettings settings = ProgramSettings();
    // The size and place it has when not maximised, so a maximised window
    // that is restored later comes back to where it was.
    settings.setValue(kGeometryKey, window.normalGeometry());
    settings.setValue(kMaximizedKey, window.isMaximized());
    settings.sync();
}

void RestoreWindowPlace(QWidget& window)
{
    const QSettings settings = ProgramSettings();
    const QRect saved = settings.value(kGeometryKey).toRect();
    if (saved.isValid()) {
        QList<QRect> free;
        for (const QScreen* screen : QGuiApplication::screens())
            free.append(screen->availableGeometry());
        const bool placed = PlaceOnSomeScreen(saved, free);
        const QScreen* screen = placed ? QGuiApplication::screenAt(saved.topLeft()) : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QSize size = RestoredSize(saved.size(), window.minimumSize(),
                                        screen ? screen->availableGeometry().size() : QSize());
        if (placed)
            window.setGeometry(QRect(saved.topLeft(), size));
        else
            window.resize(size);
    }
    if (settings.value(kMaximizedKey, false).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
