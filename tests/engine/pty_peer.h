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
    // Returns once the bytes are in the port's input, where a read finds
    // them without waiting.
    void Send(const QByteArray& bytes);
    // What the port has written, once `count` bytes have come; what came
    // when a minute passes first.
    QByteArray Receive(qsizetype count);
    // The device vanishes under whoever has it open.
    void Close();

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
