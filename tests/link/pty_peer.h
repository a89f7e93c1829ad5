#pragma once

#include <QByteArray>
#include <QString>

// The far end of a pseudo-terminal, driven by hand: what a test writes here
// arrives at the port, and what the port writes can be read here.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    QString Path() const { return path_; }
    void Send(const QByteArray& bytes);
    // What the port has written, waiting up to `timeoutMs` for the first byte.
    QByteArray Receive(int timeoutMs = 1000);
    // The device vanishes under whoever has it open.
    void Close();

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
