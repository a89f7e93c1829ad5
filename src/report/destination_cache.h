#pragma once

#include <QObject>
#include <QString>

#include <cups/cups.h>

// The print system's destinations while the printer box is being edited.
// Every keystroke there asks whether the text names a printer; asking the
// print system each time costs an enumeration (a network browse on some
// systems) per key. They are asked for once when the box gets the keyboard
// (or at the first question) and kept until the editing ends (a choice from
// the list, the box left); the next editing asks afresh.
class DestinationCache : public QObject {
public:
    DestinationCache() = default;
    ~DestinationCache() override;
    DestinationCache(const DestinationCache&) = delete;
    DestinationCache& operator=(const DestinationCache&) = delete;

    // Follows the editing of `box` by its focus.
    void FollowEditing(QWidget* box);

    // "queue" or "queue/instance", as the printer list spells it.
    bool Has(const QString& name);
    // The destination that is the default now (the environment's choice
    // included); empty when there is none.
    QString DefaultName();
    // Makes the destination the user's default in the user's lpoptions.
    // Returns false, changing nothing, when no destination has that name;
    // raises QlmError with the reason when it cannot be written.
    bool MakeDefault(const QString& name);
    void Forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    int IndexOf(const QString& name);

    cups_dest_t* dests_ = nullptr;
    int count_ = -1; // -1: not asked yet
};
