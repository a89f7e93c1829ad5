#include "last_port.h"

#include "link/line_address.h"
#include "program_settings.h"

namespace {

const QString kKey = QStringLiteral("link/lastPort");
const QString kConnectionsKey = QStringLiteral("link/connections");

} // namespace

QString LastConnectedPort()
{
    return ProgramSettings().value(kKey).toString();
}

void RememberConnectedPort(const QString& path)
{
    QSettings settings = ProgramSettings();
    if (path.isEmpty()) {
        settings.remove(kKey);
        settings.remove(kConnectionsKey);
    } else {
        settings.setValue(kKey, path);
        if (ParseLineAddress(path).kind == LineAddress::Kind::Tcp) {
            QStringList kept = settings.value(kConnectionsKey).toStringList();
            kept.removeAll(path);
            kept.prepend(path);
            settings.setValue(kConnectionsKey, kept.mid(0, RememberedConnectionsKept));
        }
    }
    settings.sync();
}

QStringList RememberedConnections()
{
    QStringList kept;
    // Only what still reads as a connection: the file is the user's to edit.
    for (const QString& line : ProgramSettings().value(kConnectionsKey).toStringList())
        if (ParseLineAddress(line).kind == LineAddress::Kind::Tcp && !kept.contains(line))
            kept.append(line);
    return kept.mid(0, RememberedConnectionsKept);
}
