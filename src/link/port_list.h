#pragma once

#include <QList>
#include <QString>

#include <functional>

class QComboBox;

// One serial port as the port box lists it: its path and what the system
// says it is ("FT232R USB UART"), shown as the item's tool tip.
struct PortEntry {
    QString path;
    QString description;
};

// Where the port box's list comes from. It is read afresh each time the list
// opens, so an adapter plugged in after start-up can be chosen: the system's
// serial ports, the tcp:// lines a meter answered on, the ports added by name
// (the one given on the command line), and any further source (a test's
// pseudo-terminals), all in one list sorted as text without regard to case.
class PortList {
public:
    PortList();

    QList<PortEntry> Ports() const;
    // A port listed whether or not the system knows it.
    void Add(const QString& path, const QString& description = {});
    // Another source, asked every time the list is read.
    void AddSource(std::function<QList<PortEntry>()> source);

private:
    QList<std::function<QList<PortEntry>()>> sources_;
    QList<PortEntry> added_;
};

// The system's serial ports with their descriptions.
QList<PortEntry> SystemSerialPorts();
// The tcp:// lines a meter answered on (RememberedConnections), kept in the
// list across starts as the system keeps its serial ports.
QList<PortEntry> RememberedConnectionEntries();

// Replaces the box's items with `ports` (each with its description as tool
// tip) without a change signal. With `keepText` the text shown stays as it
// was, typed or chosen, and its item stays chosen when it is still listed.
void FillPortBox(QComboBox& box, const QList<PortEntry>& ports, bool keepText);
