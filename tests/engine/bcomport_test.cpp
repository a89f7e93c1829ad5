#include "bcomport.h"
#include "pty_peer.h"
#include "qlm_error.h"
#include "qt_printers.h"

#include <QApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// The message and detail of the error `action` raises.
template <typename Action>
QlmError ErrorOf(Action action)
{
    try {
        action();
    } catch (const QlmError& error) {
        return error;
    }
    return QlmError(QStringLiteral("no error"));
}

class BComPortTest : public testing::Test {
protected:
    void Open()
    {
        port_.SetPort(peer_.Path());
        ASSERT_TRUE(port_.Open());
    }

    QByteArray Read(int count)
    {
        std::array<char, 64> buffer{};
        const int read = port_.Read(buffer.data(), count);
        return QByteArray(buffer.data(), read);
    }

    PtyPeer peer_;
    TBComPort port_;
};

// Counts how often a serial port's descriptor wakes the event loop, over
// every port of the program, while it lives.
class SerialPortWakeUps : public QObject {
public:
    SerialPortWakeUps() { qApp->installEventFilter(this); }
    ~SerialPortWakeUps() override { qApp->removeEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A port's read notifier is a child of its QSerialPort.
        if (event->type() == QEvent::SockAct && qobject_cast<QSerialPort*>(watched->parent()))
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// Runs `count` passes of the event loop: each pass posts the call that
// starts the next, and a pass delivers only the calls posted before it.
void RunEventLoopPasses(int count)
{
    QEventLoop loop;
    int passes = 0;
    std::function<void()> pass = [&] {
        if (++passes < count)
            QMetaObject::invokeMethod(&loop, pass, Qt::QueuedConnection);
        else
            loop.quit();
    };
    QMetaObject::invokeMethod(&loop, pass, Qt::QueuedConnection);
    loop.exec();
}

} // namespace

TEST_F(BComPortTest, AMissingPort)
{
    // A name of this run's own: the port's lock file is named after it, and
    // another run of the tests may be opening its missing port right now.
    const QTemporaryDir folder;
    port_.SetPort(folder.filePath(QStringLiteral("no-such-port")));
    const QlmError error = ErrorOf([&] { port_.Open(); });
    EXPECT_EQ(error.message(), QStringLiteral("Попытка открыть несуществующий COM-порт"));
    EXPECT_FALSE(error.detail().isEmpty()); // the system's reason, on the second line
    EXPECT_FALSE(port_.Connected());
}

TEST_F(BComPortTest, APortThatAnotherProgramHolds)
{
    QSerialPort other(peer_.Path());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    port_.SetPort(peer_.Path());
    const QlmError error = ErrorOf([&] { port_.Open(); });
    EXPECT_EQ(error.message(), QStringLiteral("Порт занят другой программой"));
    EXPECT_FALSE(port_.Connected());
    other.close();
    EXPECT_TRUE(port_.Open());
}

TEST_F(BComPortTest, OpenTwiceAndCloseTwiceGiveTrue)
{
    Open();
    EXPECT_TRUE(port_.Open());
    EXPECT_TRUE(port_.Close());
    EXPECT_TRUE(port_.Close());
    EXPECT_FALSE(port_.Connected());
}

TEST_F(BComPortTest, ThePortNameChangesOnlyWhileClosed)
{
    Open();
    EXPECT_EQ(ErrorOf([&] { port_.SetPort(QStringLiteral("/dev/ttyS0")); }).message(),
              QStringLiteral("Нельзя менять свойство, пока порт открыт"));
    EXPECT_EQ(port_.Port(), peer_.Path());
    port_.SetPort(peer_.Path()); // the same name is no change
    port_.Close();
    port_.SetPort(QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(port_.Port(), QStringLiteral("/dev/ttyS0"));
}

TEST_F(BComPortTest, AWriteReachesThePeer)
{
    Open();
    EXPECT_EQ(port_.Write("\x80\xfa\x4e", 3), 3);
    EXPECT_EQ(peer_.Receive(3), QByteArray::fromHex("80fa4e"));
}

TEST_F(BComPortTest, AReadGivesWhatHasArrivedAndLeavesTheRestOfTheBuffer)
{
    Open();
    std::array<char, 18> buffer;
    buffer.fill('\xee');
    EXPECT_EQ(port_.Read(buffer.data(), 18), 0); // nothing yet: no waiting
    peer_.Send(QByteArray("\x01" "1234", 5));
    // No event has been processed since: the read still finds the bytes.
    EXPECT_EQ(port_.Read(buffer.data(), 18), 5);
    EXPECT_EQ(QByteArray(buffer.data(), 18), QByteArray("\x01" "1234" "\xee\xee\xee\xee\xee\xee\xee\xee\xee\xee\xee\xee\xee", 18));
}

TEST_F(BComPortTest, BytesBeyondTheCountStayForTheNextRead)
{
    Open();
    QSignalSpy fetched(&port_, &TBComPort::RxChar);
    peer_.Send("0123456789");
    ASSERT_TRUE(fetched.wait(30000)); // the port has taken them in
    EXPECT_EQ(Read(4), QByteArray("0123"));
    EXPECT_EQ(Read(18), QByteArray("456789"));
    EXPECT_EQ(Read(18), QByteArray());
}

TEST_F(BComPortTest, NothingFromBeforeAnOpenIsRead)
{
    peer_.Send("before the first open");
    Open();
    QSignalSpy fetched(&port_, &TBComPort::RxChar);
    peer_.Send("while open, never read");
    ASSERT_TRUE(fetched.wait(30000)); // the port has taken them in
    port_.Close();
    peer_.Send("while closed");
    Open();
    EXPECT_EQ(Read(18), QByteArray());
    peer_.Send("after");
    EXPECT_EQ(Read(18), QByteArray("after"));
}

TEST_F(BComPortTest, WhatWasWrittenLastBeforeACloseStillGoesOut)
{
    // A modem's hang-up is written right before the close.
    QByteArray received;
    for (int i = 0; i < 20; ++i) {
        Open();
        port_.Write("ATH\r", 4);
        port_.Close();
        received += peer_.Receive(4);
    }
    EXPECT_EQ(received, QByteArray("ATH\r").repeated(20));
}

TEST_F(BComPortTest, AClosedPortRaisesOnWriteAndRead)
{
    EXPECT_EQ(ErrorOf([&] { port_.Write("+++", 3); }).message(), QStringLiteral("Ошибка записи в порт"));
    EXPECT_EQ(ErrorOf([&] { Read(18); }).message(), QStringLiteral("Ошибка чтения из порта"));
}

TEST_F(BComPortTest, AVanishedPeerRaisesAtTheNextReadWithoutSpinning)
{
    Open();
    QSignalSpy lost(&port_, &TBComPort::LineLost);
    peer_.Close();
    ASSERT_TRUE(lost.wait(30000));
    // A port still open on the vanished device would be ready to read in
    // every pass of the event loop, and read again, failing, each time.
    const SerialPortWakeUps wakeUps;
    RunEventLoopPasses(50);
    EXPECT_EQ(wakeUps.Count(), 0);
    EXPECT_FALSE(port_.Connected());
    const QlmError error = ErrorOf([&] { Read(18); });
    EXPECT_EQ(error.message(), QStringLiteral("Ошибка чтения из порта"));
    EXPECT_FALSE(error.detail().isEmpty());
    EXPECT_EQ(ErrorOf([&] { port_.Write("\x80\xfa\x4e", 3); }).message(), QStringLiteral("Ошибка записи в порт"));
}

TEST_F(BComPortTest, AVanishedPeerIsFoundByAReadOrWriteWithNoEventBetween)
{
    Open();
    peer_.Close();
    EXPECT_EQ(ErrorOf([&] { Read(18); }).message(), QStringLiteral("Ошибка чтения из порта"));
    EXPECT_FALSE(port_.Connected());

    PtyPeer second;
    port_.SetPort(second.Path());
    ASSERT_TRUE(port_.Open());
    second.Close();
    EXPECT_EQ(ErrorOf([&] { port_.Write("\x80\xfa\x4e", 3); }).message(), QStringLiteral("Ошибка записи в порт"));
    EXPECT_FALSE(port_.Connected());

    // Closing a port whose device has gone is no failure: the line is gone.
    PtyPeer third;
    port_.SetPort(third.Path());
    ASSERT_TRUE(port_.Open());
    third.Close();
    EXPECT_TRUE(port_.Close());
    EXPECT_FALSE(port_.Connected());
}

TEST_F(BComPortTest, TheTraceShowsEveryWriteAndReadAsHex)
{
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qlm.link.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("qlm.link"))
                lines.append(text);
        });
    Open();
    port_.Write("\x80\xfa\x4e", 3);
    peer_.Send(QByteArray("\x01 12345.0\r\n"));
    Read(18);
    Read(18);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    const QStringList traffic = lines.filter(QRegularExpression(QStringLiteral(" (write|read) ")));
    ASSERT_EQ(traffic.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : traffic)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(traffic[0].endsWith(QStringLiteral("write   3 80 fa 4e"))) << traffic[0].toStdString();
    EXPECT_TRUE(traffic[1].endsWith(QStringLiteral("read   11 01 20 31 32 33 34 35 2e 30 0d 0a"))) << traffic[1].toStdString();
    EXPECT_TRUE(traffic[2].endsWith(QStringLiteral("read    0 -"))) << traffic[2].toStdString();
}

TEST(PortList, SortedAsTextWithoutRegardToCase)
{
    QStringList names{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10"),
                      QStringLiteral("/dev/TTYACM0"), QStringLiteral("/dev/ttyS1")};
    TBComPort::SortPortNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("/dev/TTYACM0"), QStringLiteral("/dev/ttyS1"),
                                  QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyS2"),
                                  QStringLiteral("/dev/ttyUSB0")}));
}
