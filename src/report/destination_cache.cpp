/*
 * Keeps one copy of the CUPS destination list while a watched widget has the focus and answers
 * name lookups from it. Lookups go through Fill, which asks CUPS only while count_ is negative;
 * Forget frees the list and makes the next lookup ask again. An index or a dests_ pointer
 * therefore holds only until the next Forget.
 */
#include "destination_cache.h"

#include "qlm_error.h"

#include <QEvent>
#include <QWidget>

#include <cerrno>

static QString DestinationName(const cups_dest_t& dest)
{
    QString name = QString::fromLocal8Bit(dest.name);
    if (dest.instance)
        name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
    return name;
}

DestinationCache::~DestinationCache()
{
    Forget();
}

void DestinationCache::FollowEditing(QWidget* box)
{
    box->installEventFilter(this);
}

bool DestinationCache::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Without this, a list loaded by a question asked before the focus came would be kept,
        // since Fill leaves a loaded list alone.
        Forget();
        Fill();
    } else if (event->type() == QEvent::FocusOut) {
        Forget();
    }
    return QObject::eventFilter(watched, event);
}

void DestinationCache::Forget()
{
    if (count_ > 0)
        cupsFreeDests(count_, dests_);
    dests_ = nullptr;
    count_ = -1;
}

void DestinationCache::Fill()
{
    // A count of 0 means CUPS was asked and gave no destination, so it is not asked again.
    if (count_ < 0)
        count_ = cupsGetDests(&dests_);
}

int DestinationCache::IndexOf(const QString& name)
{
    Fill();
    for (int i = 0; i < count_; ++i) {
        if (DestinationName(dests_[i]) == name)
            return i;
    }
    return -1;
}

bool DestinationCache::Has(const QString& name)
{
    return IndexOf(name) >= 0;
}

QString DestinationCache::DefaultName()
{
    Fill();
    for (int i = 0; i < count_; ++i) {
        if (dests_[i].is_default)
            return DestinationName(dests_[i]);
    }
    return {};
}

bool DestinationCache::MakeDefault(const QString& name)
{
    const int chosen = IndexOf(name);
    if (chosen < 0)
        return false;
    // The cached entries change too, so DefaultName gives the new default without another
    // enumeration.
    for (int i = 0; i < count_; ++i)
        dests_[i].is_default = i == chosen;
    // Cleared first so that an older error is not taken for the reason, and copied right after the
    // call, before other calls can overwrite it.
    errno = 0;
    const int written = cupsSetDests2(CUPS_HTTP_DEFAULT, count_, dests_);
    const int fileError = errno;
    if (written != 0) {
        // The server may be fine and the user's lpoptions file what failed.
        const QString reason = cupsLastError() > IPP_STATUS_OK_CONFLICTING
                                   ? QString::fromUtf8(cupsLastErrorString())
                                   : qt_error_string(fileError);
        Forget(); // what the print system holds now is not known
        throw QlmError(QStringLiteral("Не удалось сделать принтер \"%1\" принтером по умолчанию").arg(name), reason);
    }
    return true;
}
