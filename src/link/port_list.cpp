/*
 * Gathers ports from a list of source functions and from entries added by name, merges them into
 * one sorted list, and puts such a list into a combo box. The sources run again on each call of
 * Ports, so nothing found earlier is kept; only the added entries are stored.
 */
#include "port_list.h"

#include "bcomport.h"
#include "last_port.h"

#include <QComboBox>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>

PortList::PortList()
{
    sources_.append(&SystemSerialPorts);
    sources_.append(&RememberedConnectionEntries);
}

QList<PortEntry> PortList::Ports() const
{
    QList<PortEntry> ports;
    auto add = [&ports](const PortEntry& entry) {
        const bool listed = std::any_of(ports.cbegin(), ports.cend(),
                                        [&entry](const PortEntry& port) { return port.path == entry.path; });
        // The first entry with a path wins, so a port added by name that the system also reports
        // keeps the system's description. Paths are compared exactly, case included; empty ones
        // are dropped.
        if (!listed && !entry.path.isEmpty())
            ports.append(entry);
    };
    for (const auto& source : sources_)
        for (const PortEntry& entry : source())
            add(entry);
    for (const PortEntry& entry : added_)
        add(entry);
    // Plain text order: "/dev/ttyS10" comes before "/dev/ttyS2". Paths differing only in case keep
    // their source order.
    std::stable_sort(ports.begin(), ports.end(), [](const PortEntry& a, const PortEntry& b) {
        return a.path.compare(b.path, Qt::CaseInsensitive) < 0;
    });
    return ports;
}

void PortList::Add(const QString& path, const QString& description)
{
    added_.append({path, description});
}

void PortList::AddSource(std::function<QList<PortEntry>()> source)
{
    sources_.append(std::move(source));
}

QList<PortEntry> SystemSerialPorts()
{
    QList<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.description()});
    return ports;
}

QList<PortEntry> RememberedConnectionEntries()
{
    QList<PortEntry> entries;
    for (const QString& line : RememberedConnections())
        entries.append({line, QStringLiteral("соединение TCP")});
    return entries;
}

void FillPortBox(QComboBox& box, const QList<PortEntry>& ports, bool keepText)
{
    const QSignalBlocker blocker(&box);
    const QString text = box.currentText();
    box.clear();
    for (int i = 0; i < ports.size(); ++i) {
        box.addItem(ports[i].path);
        if (!ports[i].description.isEmpty())
            box.setItemData(i, ports[i].description, Qt::ToolTipRole);
    }
    if (!keepText)
        return;
    // An unlisted text gives index -1. Changing the index also changes the edit text, so the saved
    // text is put back last.
    box.setCurrentIndex(box.findText(text, Qt::MatchExactly));
    box.setEditText(text);
}
