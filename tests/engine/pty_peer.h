#pragma once

#include "own_port.h"

#include <QByteArray>
#include <QString>

// The far end of a pseudo-terminal, driven by hand: what a test writes here
// arrives at the port, and what the port writes can be read here.
// The port is opened through a link of the peer's own (see OwnPort).
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The link the port opens; the device it leads to.
    QString Path() const { return path_; }
    QString DevicePath() const { return device_; }
    // Returns once the bytes are in the port's input, where a read finds
    // them without waiting.
    void Send(const QByteArray& bytes);
    // What the port has written, once `count` bytes have come; what came
    // when a minute passes first.
    QByteArray Receive(qsizetype count);
    // The device vanishes under whoever has it open. Its number stays taken
    // until the peer goes (after the port, which closes first).
    void Close();

private:
    int master_ = -1;
    int slave_ = -1;
    OwnPort own_;
    QString device_;
    QString path_;
};
