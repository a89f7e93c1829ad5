#pragma once

#include "bcomport.h"
#include "byte_line.h"
#include "modem_line.h"
#include "tcp_line.h"

// The line as the address names it: a serial port, a TCP connection or a
// modem that called in, each
// opened through its own implementation; the one opened last answers every
// other call. The engine's own line, so a line's kind is known nowhere else.
class LineOfKind : public ByteLine {
    Q_OBJECT
public:
    explicit LineOfKind(QObject* parent = nullptr);

    QString Name() const override { return current_->Name(); }
    bool OpenLine(const LineAddress& line) override;
    bool Close() override { return current_->Close(); }
    bool Connected() const override { return current_->Connected(); }
    int Write(const void* buffer, int count) override { return current_->Write(buffer, count); }
    int Read(void* buffer, int count) override { return current_->Read(buffer, count); }
    QByteArray Peek() override { return current_->Peek(); }
    QByteArray TakeStale() override { return current_->TakeStale(); }
    int Session() const override { return sessions_; }
    void CallConnected() override { current_->CallConnected(); }
    std::optional<bool> CarrierDetect() const override { return current_->CarrierDetect(); }
    // Kept for whichever kind is opened next.
    void SetConnectTimeoutMs(int ms) override { tcp_.SetConnectTimeoutMs(ms); }
    bool HeldAcrossReads() const override { return current_->HeldAcrossReads(); }

    TcpLine& Tcp() { return tcp_; }

private:
    TBComPort serial_;
    TcpLine tcp_;
    ModemLine modem_;
    ByteLine* current_ = &serial_;
    int sessions_ = 0;
};
