#pragma once

#include "link/heartbeat_filter.h"
#include "link/listen_options.h"
#include "link/modem_registration.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <memory>

class ModemLine;

// A modem's connection after it registered, as it passes from the listener
// to the line that reads through it (and back): the socket, the heartbeats
// taken out of it, and the meter's bytes that already came through.
struct ModemConnection {
    QString id;
    QString where; // the peer's address and port, for the log
    std::unique_ptr<QTcpSocket> socket;
    HeartbeatFilter filter;
    QByteArray arrived;
    ~ModemConnection();
};

// A line's wish for the connection of one modem; the line clears it when it
// stops waiting or goes, so a connection is never given to a line that is gone.
struct ModemWish {
    QMutex mutex;
    ModemLine* line = nullptr; // under mutex
    QString id;
};

// The program's listener for modems that call in. It faces the network:
// a peer that says nothing within the registration time-out, sends more
// than a registration, registers an identifier the run does not wait for,
// or comes beyond the cap of peers at once is closed and logged with its
// address. Every peer's bytes are held in bounded buffers. A registered
// modem waits here until a line asks for it; the line takes the socket into
// its own thread. A modem that registers again replaces its earlier
// connection while that one waits here; one a line reads through stays
// with the line until it ends, and the new one waits for the next read.
// Lives in the thread that made it, which must run its events.
class ModemListener : public QObject {
    Q_OBJECT
public:
    // The bytes kept of a registered modem that no line reads yet: what it
    // sends before it is asked anything is stale.
    static constexpr int kWaitingBytes = 4096;
    // A registration without a line end ends when the modem pauses this long.
    static constexpr int kQuietMs = 300;

    explicit ModemListener(ListenOptions options, QObject* parent = nullptr);
    ~ModemListener() override;

    // Listens; raises QlmError with the system's reason when it cannot.
    void Listen();
    quint16 Port() const { return server_.serverPort(); }
    // "0.0.0.0:4059", "[::1]:4059": where it listens.
    QString Where() const;
    const ListenOptions& Options() const { return options_; }

    // The listener the program's modem-id lines take their modems from.
    static ModemListener* Current() { return current_.load(); }

    // Connections held here and by lines, at once.
    int Peers() const { return int(peers_.size() + waiting_.size()) + handedOut_.load(); }
    bool HasModem(const QString& id) const { return waiting_.contains(id); }

    // From any thread: `wish` wants its modem; the listener gives it to the
    // wish's line (ModemLine::Take, in the line's thread) as soon as it is
    // registered, or at once when it already is.
    void Want(const std::shared_ptr<ModemWish>& wish);
    // From any thread: a line gives back a modem it no longer reads through
    // (moved to the listener's thread already), or tells that the one it had went.
    void GiveBack(const std::shared_ptr<ModemConnection>& connection);
    void Released();
    // From any thread: every line that waits for its modem stops waiting
    // (Ctrl+C).
    void StopWaiting();

signals:
    // A line of the listener's log: who came, who was turned away and why.
    void Said(const QString& text);
    void ModemRegistered(const QString& id);
    void WaitingStopped();

private:
    struct Peer {
        std::unique_ptr<QTcpSocket> socket;
        QString where;
        ModemRegistration registration;
        QTimer registerTimer;
        QTimer quietTimer;
    };

    void Accept();
    void OnPeerBytes(QTcpSocket* socket);
    void OnRegistered(QTcpSocket* socket);
    void Refuse(QTcpSocket* socket, const QString& why);
    void DropWaiting(const QString& id, const QString& why);
    void OnWaitingBytes(const QString& id);
    void GiveTo(const QString& id);
    void Log(const QString& text);

    ListenOptions options_;
    QTcpServer server_;
    QHash<QTcpSocket*, std::shared_ptr<Peer>> peers_; // not registered yet
    QHash<QString, std::shared_ptr<ModemConnection>> waiting_; // registered, no line reads through it
    QList<std::shared_ptr<ModemWish>> wishes_;
    std::atomic<int> handedOut_{0};
    static std::atomic<ModemListener*> current_;
};
