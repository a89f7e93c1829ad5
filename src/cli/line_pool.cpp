#include "line_pool.h"

#include "trace_tag.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>

#include <memory>

LinePool::LinePool(int lines, int tickMs, bool hangUpBetween)
    : lines_(lines), tickMs_(tickMs), hangUpBetween_(hangUpBetween), readers_(std::size_t(lines), nullptr)
{
}

LinePool::LinePool(LineReader& reader, bool hangUpBetween)
    : lines_(1), tickMs_(0), hangUpBetween_(hangUpBetween), callersReader_(&reader)
{
    Now = [&reader] { return reader.Now(); };
}

LinePool::~LinePool() = default;

// Blocks the line until the call has run, so callers may capture locals by reference. It needs the
// pool's thread to be serving events.
void LinePool::OnMain(const std::function<void()>& call)
{
    if (callersReader_)
        call(); // a pool of one reads on the main thread itself
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void LinePool::Run(const Hooks& hooks)
{
    if (callersReader_) {
        ReadMeters(0, *callersReader_, hooks, nullptr);
        callersReader_->HangUp();
        return;
    }
    QEventLoop loop;
    int running = lines_;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int line = 0; line < lines_; ++line) {
        threads.emplace_back(QThread::create([this, line, &hooks] { Work(line, hooks); }));
        connect(threads.back().get(), &QThread::finished, &loop, [&running, &loop] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (const auto& thread : threads)
        thread->start();
    if (running > 0)
        loop.exec();
    for (const auto& thread : threads)
        thread->wait();
    // The last records' progress, posted before the lines ended.
    QCoreApplication::sendPostedEvents(this);
}

void LinePool::Work(int line, const Hooks& hooks)
{
    SetTraceTag(Tag(line));
    LineReader reader([this, line, &hooks](const QString& text) { OnMain([&] { hooks.error(line, text); }); },
                      tickMs_);
    reader.Now = Now;
    if (hooks.notice)
        reader.OnNotice = [this, line, &hooks](const QString& text) { OnMain([&] { hooks.notice(line, text); }); };
    reader.OnRecord = [this, line, &hooks](int record, int asked, const QString& label) {
        QMetaObject::invokeMethod(this, [=, &hooks] { hooks.record(line, record, asked, label); },
                                  Qt::QueuedConnection);
    };
    {
        QMutexLocker lock(&mutex_);
        readers_[std::size_t(line)] = &reader;
    }
    if (signal_ != 0)
        reader.Interrupt(signal_);
    EndpointTurn turn(turns_);
    ReadMeters(line, reader, hooks, &turn);
    {
        QMutexLocker lock(&mutex_);
        readers_[std::size_t(line)] = nullptr;
    }
    reader.HangUp();
    turn.Give();
}

void LinePool::ReadMeters(int line, LineReader& reader, const Hooks& hooks, EndpointTurn* turn)
{
    for (;;) {
        std::optional<LineJob> job;
        OnMain([&] { job = hooks.next(line); });
        if (!job)
            break;
        // The endpoint's turn before its connection; a wait ended by a
        // signal leaves the read to end as an interrupted one, unread.
        if (turn && !turn->Take(job->request.port))
            QCoreApplication::sendPostedEvents(&reader);
        const MeterReadResult result = reader.Read(job->request);
        // Every call ends before the next is dialled, and before the read
        // is kept: another program's lock on the history never keeps it up.
        if (hangUpBetween_) {
            reader.HangUp();
            if (turn)
                turn->Give();
        }
        bool goOn = false;
        OnMain([&] { goOn = hooks.ended(line, *job, result); });
        if (!goOn)
            break;
    }
}

void LinePool::BetweenMeters()
{
    if (callersReader_)
        QCoreApplication::processEvents();
}

void LinePool::Interrupt(int number)
{
    if (callersReader_) {
        callersReader_->Interrupt(number);
        return;
    }
    int none = 0;
    signal_.compare_exchange_strong(none, number);
    QMutexLocker lock(&mutex_);
    // Delivered inside the line's wait, on its own thread; a reader gone
    // meanwhile takes nothing.
    for (LineReader* reader : readers_)
        if (reader)
            QMetaObject::invokeMethod(reader, [reader, number] { reader->Interrupt(number); }, Qt::QueuedConnection);
    // A line waiting for its endpoint's turn takes the signal posted above.
    turns_.Cancel();
}

int LinePool::Signal() const
{
    return callersReader_ ? callersReader_->Signal() : signal_.load();
}
