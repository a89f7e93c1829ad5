/*
 * Runs a cupsd of the test program's own and asks it what was printed. Static initialisation
 * creates the single instance, whose constructor redirects the environment, and registers a gtest
 * environment that calls Start before the tests and Stop after them. Queues are changed with the
 * command line tools; results come from libcups calls and from the server's log files. Reset marks
 * the current end of the page log, and WaitForPageLog reads from that mark, whereas the access log
 * is counted from its beginning.
 */
#include "private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Looks in these four folders only, not in PATH, which often lacks the sbin ones for an ordinary
// user. The result is empty when the tool is in none of them.
QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Tries a real connection, because a socket file can exist without a server listening on it.
bool Accepts(const QString& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // The path must fit sun_path together with its closing zero; qstrncpy cuts a longer one.
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The server starts with the tests, not when gtest only lists them.
class CupsEnvironment : public testing::Environment {
public:
    void SetUp() override { PrivateCups::Instance().Start(); }
    void TearDown() override { PrivateCups::Instance().Stop(); }
};

// The initialiser runs before main, so the variables set by the constructor are there before the
// application or libcups looks at them. gtest takes ownership of the environment object and
// deletes it.
[[maybe_unused]] const bool registered = [] {
    PrivateCups::Instance();
    testing::AddGlobalTestEnvironment(new CupsEnvironment);
    return true;
}();

} // namespace

PrivateCups& PrivateCups::Instance()
{
    static PrivateCups cups;
    return cups;
}

PrivateCups::PrivateCups() : root_(QDir::tempPath() + QStringLiteral("/qlm-cups-XXXXXX"))
{
    // Child processes inherit these variables too, so lpadmin and cupsreject talk to the same
    // private server without being told its address.
    qputenv("HOME", QFile::encodeName(Path(QStringLiteral("home"))));
    qputenv("CUPS_SERVER", QFile::encodeName(Path(QStringLiteral("cups.sock"))));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(Path(QStringLiteral("etc"))));
}

bool PrivateCups::Required()
{
    return qEnvironmentVariable("QLM_REQUIRE_CUPS") == QLatin1String("1");
}

QString PrivateCups::Path(const QString& relative) const
{
    return root_.filePath(relative);
}

// Prepares the folders, writes the configuration, launches the server and waits until its socket
// answers. When the server cannot be brought up, failure_ holds the reason that the skip or
// failure message shows.
bool PrivateCups::Start()
{
    const QString cupsd = Tool(QStringLiteral("cupsd"));
    if (!root_.isValid() || cupsd.isEmpty()) {
        failure_ = cupsd.isEmpty() ? QStringLiteral("cupsd is not installed") : root_.errorString();
        return false;
    }
    // Filters run as the lp user: they must reach the driver and the output.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char* folder : {"etc", "spool", "cache", "state", "tmp", "log", "out", "ssl", "home"})
        QDir(root_.path()).mkpath(QString::fromLatin1(folder));
    // Mode 01777 lets the lp user create files here, while the sticky bit keeps users from
    // removing each other's. It needs chmod, since the mode of a newly made folder is reduced by
    // the umask.
    for (const char* open : {"tmp", "out"})
        ::chmod(QFile::encodeName(Path(QString::fromLatin1(open))).constData(), 01777);

    // Every request in the access log, so a test can count what was asked.
    const QString conf = QStringLiteral("Listen %1\nBrowsing No\nLogLevel warn\nAccessLogLevel all\nWebInterface No\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                             .arg(Path(QStringLiteral("cups.sock")));
    const QString files = QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                         "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                         "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n"
                                         "Printcap %1/printcap\nServerKeychain %1/ssl\n")
                              .arg(root_.path());
    if (!WriteText(Path(QStringLiteral("etc/cupsd.conf")), conf) ||
        !WriteText(Path(QStringLiteral("etc/cups-files.conf")), files)) {
        failure_ = QStringLiteral("cannot write the server's configuration");
        return false;
    }

    cupsd_ = new QProcess;
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file because nobody reads a pipe here while the server runs.
    cupsd_->setStandardOutputFile(Path(QStringLiteral("log/cupsd.out")));
    // With -f the server stays in the foreground, so this QProcess is the server itself and the
    // signals of Stop and Pause reach it.
    cupsd_->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("etc/cupsd.conf")),
                          QStringLiteral("-s"), Path(QStringLiteral("etc/cups-files.conf"))});
    const QDeadlineTimer deadline(15000);
    // Waits up to 15 seconds, but gives up at once when the server has exited, for example over
    // its configuration.
    while (!deadline.hasExpired() && cupsd_->state() != QProcess::NotRunning) {
        if (Accepts(Path(QStringLiteral("cups.sock")))) {
            running_ = true;
            // Reset talks to the server, so it can run only now that the socket answers.
            return Reset();
        }
        QThread::msleep(50);
        // No event loop runs here; this call lets QProcess notice an exit, without which state()
        // would go on saying Running.
        cupsd_->waitForFinished(0);
    }
    QFile log(Path(QStringLiteral("log/error_log")));
    log.open(QIODevice::ReadOnly);
    // Only the last 2000 bytes, where the reason for giving up is to be expected.
    failure_ = QStringLiteral("cupsd did not come up: ") + QString::fromUtf8(log.readAll().right(2000));
    Stop();
    return false;
}

// Can be called when nothing was started, or twice. The server gets 15 seconds to end by itself
// before it is killed. One still held by Pause does not act on the terminate request, but the kill
// ends it all the same.
void PrivateCups::Stop()
{
    running_ = false;
    if (!cupsd_)
        return;
    if (cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(15000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    delete cupsd_;
    cupsd_ = nullptr;
}

// Succeeds only when the tool ends normally with code 0 within a minute. Otherwise the tool's
// output goes into a non-fatal test failure, so the test goes on and the caller gets false.
bool PrivateCups::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Tool(program), arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                  << process.readAll().toStdString();
    return false;
}

bool PrivateCups::Reset()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    QStringList queues;
    for (int i = 0; i < count; ++i) {
        // An instance such as "office/draft" is only a set of options on the queue "office", so
        // just the plain entry is taken and each queue is deleted once.
        if (!dests[i].instance)
            queues.append(QString::fromLocal8Bit(dests[i].name));
    }
    cupsFreeDests(count, dests);
    bool ok = true;
    // Run stands before ok in the condition: after one failed deletion the remaining queues are
    // still tried.
    for (const QString& queue : queues)
        ok = Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}) && ok;
    QFile::remove(LpoptionsPath());
    QDir().mkpath(Path(QStringLiteral("home")));
    // The size now is where this test's lines will begin. It is 0 while the log does not exist
    // yet.
    pageLogStart_ = QFileInfo(Path(QStringLiteral("log/page_log"))).size();
    return ok;
}

bool PrivateCups::AddQueue(const QString& name)
{
    // The place of -E matters: after -p it enables the queue and makes it accept jobs, whereas
    // before it lpadmin would ask for encryption. The file device is allowed by FileDevice in the
    // configuration that Start writes.
    return Run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + OutputOf(name), QStringLiteral("-m"),
                QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
}

bool PrivateCups::SetServerDefault(const QString& name)
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool PrivateCups::RejectJobs(const QString& name)
{
    return Run(QStringLiteral("cupsreject"), {name});
}

QString PrivateCups::OutputOf(const QString& queue) const
{
    return Path(QStringLiteral("out/%1.ps").arg(queue));
}

QString PrivateCups::LpoptionsPath() const
{
    return Path(QStringLiteral("home/.cups/lpoptions"));
}

QString PrivateCups::DefaultDestination() const
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    QString name;
    for (int i = 0; i < count; ++i) {
        if (dests[i].is_default) {
            name = QString::fromLocal8Bit(dests[i].name);
            // The default can be an instance, which is then given as "office/draft".
            if (dests[i].instance)
                name += QLatin1Char('/') + QString::fromLocal8Bit(dests[i].instance);
        }
    }
    cupsFreeDests(count, dests);
    return name;
}

int PrivateCups::JobCount(const QString& queue) const
{
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the current one. libcups returns -1 when the
    // request fails, and that is passed on.
    const int count = cupsGetJobs(&jobs, queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

QList<PrivateCups::PageLogEntry> PrivateCups::WaitForPageLog(int count) const
{
    // A job's total line: "queue user job [date] total pages ...". The line
    // can come before the device has its last byte, so wait for the jobs too.
    QList<PageLogEntry> entries;
    const QDeadlineTimer deadline(60000);
    do {
        // Each round reads again from the mark, so a line that was half written the last time is
        // complete in a later round. After the deadline the entries found so far are returned, and
        // the caller has to check how many there are.
        entries.clear();
        QFile log(Path(QStringLiteral("log/page_log")));
        if (log.open(QIODevice::ReadOnly) && log.seek(pageLogStart_)) {
            for (const QByteArray& line : log.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                // The date holds a space, so "total" is searched for instead of counted to.
                // "office ann 7 [20/Oct/2014:12:30:00 +0000] total 3" has it at field 5, which
                // gives queue office, job 7 and 3 pages.
                const qsizetype total = fields.indexOf("total");
                if (fields.size() > 2 && total > 0 && total + 1 < fields.size())
                    entries.append({QString::fromUtf8(fields[0]), fields[2].toInt(), fields[total + 1].toInt()});
            }
        }
        cups_job_t* jobs = nullptr;
        // A null name means every queue. A failed request gives -1, which is not 0, so the wait
        // continues.
        const int active = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active, jobs);
        if (entries.size() >= count && active == 0)
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return entries;
}

int PrivateCups::RequestCount(const QByteArray& operation) const
{
    // The server logs a request just after it has answered it, and a client
    // can be on with its next step before that. So a request of the test's
    // own (one that neither the program nor libcups asks) goes after all
    // those answered so far, and is awaited in the log: the server, one
    // request at a time, logged them before it.
    const QByteArray mark("CUPS-Get-Classes");
    // Counted before the request goes out, since earlier calls left marks of their own: with 2 in
    // the log, the wait is for a third.
    const int marks = AccessLogCount(mark);
    // cupsDoRequest frees the request itself; only the response is left to delete, and its content
    // is not needed.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_CLASSES), "/"));
    if (!QTest::qWaitFor([&] { return AccessLogCount(mark) > marks; }, 60000))
        ADD_FAILURE() << "the private cupsd never logged the test's own request";
    return AccessLogCount(operation);
}

int PrivateCups::AccessLogCount(const QByteArray& operation) const
{
    // "... "POST / HTTP/1.1" 200 186 CUPS-Get-Printers successful-ok"
    QFile log(Path(QStringLiteral("log/access_log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // Compares whole words, so "Get-Printers" does not count a line with "CUPS-Get-Printers".
        if (line.split(' ').contains(operation))
            ++count;
    }
    return count;
}

void PrivateCups::Pause(bool paused)
{
    // The id is 0 when no process runs, and kill with 0 would signal the test program's own
    // process group.
    if (cupsd_ && cupsd_->processId() > 0)
        ::kill(pid_t(cupsd_->processId()), paused ? SIGSTOP : SIGCONT);
}
