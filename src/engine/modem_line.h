#pragma once

#include "byte_line.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>

class ModemListener;
struct ModemConnection;
struct ModemWish;

// The line to a modem that called the program's listener and registered as
// the identifier the address names ("modem-id:ID"). Opening it takes the
// modem's connection as soon as it is registered, waiting for it up to the
// listener's wait; the meter's bytes then come with the modem's heartbeats
// taken out. Requests, tries and texts are a serial line's. A connection that
// closes under a read is a lost line; the modem calls again and the next
// open takes the new connection. Closing gives a connection still up back
// to the listener, so the next read needs no new call.
class ModemLine : public ByteLine {
    Q_OBJECT
public:
    // The bytes kept that the engine has not read yet; beyond them the
    // socket and then TCP hold the modem back.
    static constexpr int kArrivedBytes = 64 * 1024;
    // How long the end of what came is held when it could start a heartbeat.
    static constexpr int kHoldMs = 40;

    explicit ModemLine(QObject* parent = nullptr);
    ~ModemLine() override;

    QString Name() const override { return name_; }
    bool OpenLine(const LineAddress& line) override;
    bool Close() override;
    bool Connected() const override;
    int Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    QByteArray Peek() override;
    QByteArray TakeStale() override;
    int Session() const override { return session_; }

    // The listener gives the registered connection (in this line's thread).
    void Take(const std::shared_ptr<ModemConnection>& connection);
    // Where the modem called from, while the line holds its connection.
    QString PeerText() const;

private:
    void Pull();
    void ReleaseHeld();
    void OnGone();
    void Let(bool giveBack);

    std::shared_ptr<ModemConnection> connection_;
    std::shared_ptr<ModemWish> wish_;
    ModemListener* listener_ = nullptr;
    QString name_;
    QString lostReason_;
    QTimer holdTimer_;
    QElapsedTimer heldSince_;
    bool open_ = false;
    int session_ = 0;
};
