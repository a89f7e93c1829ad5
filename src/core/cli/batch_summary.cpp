#include "cli/batch_summary.h"

#include "export/delimited_text.h"

#include <QRegularExpression>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");

QByteArray JoinFields(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(CsvField(field));
    return quoted.join(QLatin1Char(',')).toUtf8() + LineEnd;
}

} // namespace

bool FullyRead(const MeterOutcome& outcome)
{
    return outcome.failure.isEmpty() && !outcome.interrupted && !outcome.serial.isEmpty() && outcome.asked > 0
        && outcome.answered == outcome.asked;
}

QString StatusOf(const MeterOutcome& outcome)
{
    if (!outcome.failure.isEmpty())
        return outcome.failure;
    if (outcome.interrupted)
        return StatusInterrupted;
    if (outcome.serial.isEmpty() || outcome.answered == 0)
        return StatusNoAnswer;
    return FullyRead(outcome) ? StatusOk : StatusPartial;
}

QByteArray SummaryHeading()
{
    return JoinFields({QStringLiteral("адрес/номер"), QStringLiteral("серийный номер"), QStringLiteral("состояние"),
                       QStringLiteral("записей получено"), QStringLiteral("записей запрошено"),
                       QStringLiteral("V м3"), QStringLiteral("T н,ч.мин")});
}

QByteArray SummaryLine(const MeterOutcome& outcome)
{
    return JoinFields({outcome.target, outcome.serial, StatusOf(outcome), QString::number(outcome.answered),
                       QString::number(outcome.asked), outcome.totalVolume, outcome.totalTime});
}

QByteArray SummaryFile(const QList<QByteArray>& lines)
{
    QByteArray file = Bom + SummaryHeading();
    for (const QByteArray& line : lines)
        file += line;
    return file;
}

QMap<QString, QStringList> ParseSummary(const QByteArray& file)
{
    QByteArray bytes = file;
    if (bytes.startsWith(Bom))
        bytes.remove(0, Bom.size());
    QMap<QString, QStringList> lines;
    const QList<QByteArray> raw = bytes.split('\n');
    for (qsizetype i = 1; i < raw.size(); ++i) { // line 0 is the heading
        QByteArray line = raw[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(QString::fromUtf8(line));
        if (!fields.isEmpty())
            lines.insert(fields.first(), fields);
    }
    return lines;
}

QStringList SplitCsvLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

QString MeterFileName(const QString& serial, const ReadPeriod& period)
{
    QString name = serial;
    name.remove(QLatin1Char(' '));
    // The serial comes from the meter: it must never reach outside the folder.
    static const QRegularExpression number(QStringLiteral("^[-+0-9.]+$"));
    if (!number.match(name).hasMatch())
        return {};
    QString start = period.start.toString(QStringLiteral("yyyy-MM-dd"));
    if (period.dayMode)
        start += QStringLiteral("T%1").arg(period.hour, 2, 10, QLatin1Char('0'));
    return name + QLatin1Char('_') + start + QStringLiteral(".csv");
}

int ExitCodeOf(bool interrupted, bool lineFailed, bool allRead)
{
    if (interrupted)
        return 130;
    if (lineFailed)
        return 3;
    return allRead ? 0 : 1;
}

QString TimeLeftText(int seconds)
{
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const int rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}
