// A 31-day month read (32 records) through the real window against the
// qlm-sim program at 9600 baud on a direct line that spoils answers: 5 % of
// them lost, or 5 % garbled (one bit of one byte flipped), three seeds each.
// For each read: the records left unanswered (target 0), the cells that
// differ from the meter's own values, the garbles the line could not see
// (the field kept its shape: a digit for a digit), and the wall time against
// the same read on a clean line (target at most 1.2). Then a month read while
// two other processes keep both cores busy (target 0 unanswered).
//   noisy_read_bench [--sim PATH] [--seeds N]
#include "archive/hour_index.h"
#include "archive/record_statistics.h"
#include "archive_model.h"
#include "bench_support.h"
#include "form1.h"
#include "meter_line.h"
#include "protocol/field_parse.h"
#include "protocol/reply_field.h"
#include "widgets/date_picker.h"
#include "widgets/string_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double Spoiled = 0.05;

struct ReadFigures {
    bool ran = false;
    double wall = 0;
    int records = 0;
    int unanswered = 0;
    int differingCells = 0;
    int askedAgain = 0;
    int rechecked = 0;
    QString error;
};

// What the request needs of its answer, from its bytes.
FieldNeed NeedOf(const QByteArray& request)
{
    if (request.size() == 6)
        return request.mid(2) == "0000" ? FieldNeed::Number : FieldNeed::Any;
    switch (request.size() == 3 ? request[2] : 0) {
    case 'Q':
    case 'q':
        return FieldNeed::Volume;
    case 'T':
    case 't':
        return FieldNeed::HoursMinutes;
    default:
        return FieldNeed::Number;
    }
}

struct FaultFigures {
    int dropped = 0;
    int garbled = 0;
    int brokeShape = 0; // no field, or no number where one is needed: asked again
    int harmless = 0;   // the field came whole (a byte of the line end, say)
    int keptShape = 0;  // another field of the same shape: only the counters' order can tell
};

FaultFigures CountFaults(const QString& log)
{
    FaultFigures figures;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return figures;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("# dropped")) {
            ++figures.dropped;
            continue;
        }
        if (!line.startsWith("# garbled"))
            continue;
        ++figures.garbled;
        // "# garbled the answer to REQUEST: SENT -> GARBLED"
        const qsizetype to = line.indexOf(" to ");
        const qsizetype colon = line.indexOf(": ");
        const qsizetype arrow = line.indexOf(" -> ");
        const QByteArray request = QByteArray::fromHex(line.mid(to + 4, colon - to - 4));
        const QByteArray sent = QByteArray::fromHex(line.mid(colon + 2, arrow - colon - 2));
        const QByteArray garbled = QByteArray::fromHex(line.mid(arrow + 4));
        const int meter = (quint8(request[0]) - 127) & 0xFF;
        const auto before = FindReplyField(sent, meter, NeedOf(request));
        const auto after = FindReplyField(garbled, meter, NeedOf(request));
        if (!after)
            ++figures.brokeShape;
        else if (before && after->text == before->text)
            ++figures.harmless;
        else
            ++figures.keptShape;
    }
    return figures;
}

// The table the read's answered records give with the meter's own values,
// cell by cell against what the window shows.
int DifferingCells(TForm1& form, const ArchiveModel& model)
{
    std::vector<std::vector<QString>> expected(form.Shown.read.records.size() + 1, std::vector<QString>(6));
    ReadSums sums;
    for (int k = 0; k < int(form.Shown.read.records.size()); ++k) {
        const ReadRecord& record = form.Shown.read.records[k];
        if (!record.Answered())
            continue;
        const int index = HourIndexOf(record.date.month(), record.date.day(), record.hour);
        for (const RowWrites& writes :
             {ApplyRecordVolume(form.Shown.read.dayMode, sums, ParseNumberOrZero(QString::fromLatin1(model.VolumeField(index, true))), k, 99),
              ApplyRecordTime(form.Shown.read.dayMode, sums, ParseHoursMinutes(QString::fromLatin1(model.TimeField(index, true))), k, 99)}) {
            for (int column = 1; column < 6; ++column)
                if (writes.cells[column])
                    expected[writes.row][column] = *writes.cells[column];
        }
    }
    int differing = 0;
    for (int row = 1; row < int(expected.size()); ++row)
        for (int column = 1; column < 6; ++column)
            if (!expected[row][column].isNull() && form.StringGrid1->Cells(column, row) != expected[row][column])
                ++differing;
    return differing;
}

ReadFigures MonthRead(const QString& simProgram, const QStringList& faults, const QString& log)
{
    ReadFigures figures;
    QProcess sim;
    const QString port = StartSim(sim, simProgram,
                                  QStringList{QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--log"),
                                              log} + faults);
    if (port.isEmpty()) {
        figures.error = QStringLiteral("qlm-sim did not start: ") + simProgram;
        return figures;
    }
    TForm1 form;
    form.ShowErrorMessage = [&](const QString& text) { figures.error = text; };
    // Long after the month read, so the read never stops at the present.
    form.Now = [] { return QDateTime(QDate(2015, 2, 15), QTime(12, 0)); };
    form.FormCreate();
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        form.show();
    form.cbPort->setEditText(port);
    form.DateTimePicker1->SetDate(QDate(2014, 10, 1));
    form.Guard([&] { form.DateTimePicker1CloseUp(); });

    const int triesBefore = form.Line().TriesAgain();
    QElapsedTimer clock;
    clock.start();
    form.ButtonM->click();
    figures.wall = clock.nsecsElapsed() / 1e9;
    sim.terminate();
    sim.waitForFinished();

    figures.ran = true;
    figures.records = int(form.Shown.read.records.size());
    figures.unanswered = int(std::count_if(form.Shown.read.records.cbegin(), form.Shown.read.records.cend(),
                                           [](const ReadRecord& r) { return !r.Answered(); }));
    figures.differingCells = DifferingCells(form, ArchiveModel(1));
    figures.askedAgain = form.Line().TriesAgain() - triesBefore;
    figures.rechecked = form.Shown.read.facts.recheckedRecords;
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Print(const char* what, const ReadFigures& read, double clean, const FaultFigures* faults)
{
    std::printf("%-18s %2d records, %d unanswered, %d cells differ, %2d asked again, %d records checked again | "
                "wall %6.3f s (%.3f of clean)",
                what, read.records, read.unanswered, read.differingCells, read.askedAgain, read.rechecked, read.wall,
                clean > 0 ? read.wall / clean : 0.0);
    if (faults)
        std::printf(" | %d lost, %d garbled: %d broke their field, %d harmless, %d kept its shape", faults->dropped,
                    faults->garbled, faults->brokeShape, faults->harmless, faults->keptShape);
    std::printf("%s%s\n", read.error.isEmpty() ? "" : " | error: ", qUtf8Printable(read.error));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString simProgram = BenchSimProgram();
    int seeds = 3;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sim"))
            simProgram = arguments[++i];
        else if (arguments[i] == QLatin1String("--seeds"))
            seeds = std::max(1, arguments[++i].toInt());
    }
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("requests.log"));
    bool good = true;

    std::vector<double> cleanWalls;
    for (int round = 0; round < 3; ++round) {
        const ReadFigures clean = MonthRead(simProgram, {}, log);
        good = good && clean.ran && clean.unanswered == 0 && clean.differingCells == 0;
        cleanWalls.push_back(clean.wall);
        Print("clean", clean, 0, nullptr);
    }
    const double clean = Median(cleanWalls);
    std::printf("clean line: median wall %.3f s\n", clean);

    for (const char* fault : {"--drop", "--garble"}) {
        for (int seed = 1; seed <= seeds; ++seed) {
            QFile::remove(log);
            const ReadFigures read = MonthRead(
                simProgram,
                {QString::fromLatin1(fault), QString::number(Spoiled), QStringLiteral("--fault-seed"), QString::number(seed)},
                log);
            const FaultFigures faults = CountFaults(log);
            const QByteArray what = QByteArray(fault + 2) + " seed " + QByteArray::number(seed);
            Print(what.constData(), read, clean, &faults);
            good = good && read.ran && read.unanswered == 0;
        }
    }

    // Two processes that keep both cores busy for the length of a read.
    QList<QProcess*> busy;
    for (int i = 0; i < 2; ++i) {
        auto* spin = new QProcess;
        spin->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        spin->waitForStarted();
        busy.append(spin);
    }
    const ReadFigures loaded = MonthRead(simProgram, {}, log);
    for (QProcess* spin : busy) {
        spin->kill();
        spin->waitForFinished();
        delete spin;
    }
    Print("both cores busy", loaded, clean, nullptr);
    good = good && loaded.ran && loaded.unanswered == 0;
    return good ? 0 : 1;
}
