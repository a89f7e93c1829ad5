#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class MeterSim;
class QSocketNotifier;

// The far end of a simulated line as a device in front of it sees it (a
// converter, a modem): the line's terminal opened raw, its bytes handed on
// as they come, and bytes written to it queued while the line is full.
class TerminalEnd : public QObject {
    Q_OBJECT
public:
    // Raises std::runtime_error when the terminal cannot be opened.
    explicit TerminalEnd(MeterSim& line, QObject* parent = nullptr);
    ~TerminalEnd() override;

    void Write(const QByteArray& bytes);

signals:
    void Received(const QByteArray& bytes);

private:
    void Readable();
    void Flush();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    QByteArray unsent_;
};
