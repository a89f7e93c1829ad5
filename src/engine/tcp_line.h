#pragma once

#include "byte_line.h"

#include <QElapsedTimer>
#include <QString>
#include <QTcpSocket>

// The line to the meters over a TCP connection: a converter or a modem that
// serves its serial line. The meter's bytes go over the socket unchanged.
// A connection that cannot be made within the connect time-out names the
// host, the port and the system's reason; one that closes or resets while
// open is a lost line, and the next open connects anew.
class TcpLine : public ByteLine {
    Q_OBJECT
public:
    explicit TcpLine(QObject* parent = nullptr);
    ~TcpLine() override;

    QString Name() const override { return name_; }
    bool OpenLine(const LineAddress& line) override;
    bool Close() override;
    bool Connected() const override;
    int Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    QByteArray Peek() override;
    QByteArray TakeStale() override;
    int Session() const override { return session_; }

    void SetConnectTimeoutMs(int ms) override { connectTimeoutMs_ = ms > 0 ? ms : kDefaultConnectTimeoutMs; }
    int ConnectTimeoutMs() const { return connectTimeoutMs_; }
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    bool HeldAcrossReads() const override { return true; }

private:
    void OnGone();
    // The error of a line gone under the program: a refusal, or `what` with the reason.
    [[noreturn]] void RaiseGone(const QString& what) const;
    bool Open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket_;
    QString name_;
    LineAddress address_;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    // Why the connection went under the program; shown with the next Read or Write.
    QString lostReason_;
    bool open_ = false;
    int session_ = 0;
    // Nothing has come from the far end since the connection was made: a
    // close now is a refusal (a converter busy with another client), not a
    // line lost under a read.
    bool nothingHeard_ = true;
    QString refusal_;
    QElapsedTimer connectedAt_;
};
