/*
 * Turns the TOML text of a fleet file into a list of meters, or into one error that carries the
 * problems found. ParseFleet works in stages, each of which throws before the next begins: syntax,
 * then the top-level keys, then the entries together with the clashes between them. Each entry
 * gets its own EntryReader, and these readers append to one shared problem list, so a user sees
 * the faults of several entries at once. ReadFleetFile only loads the bytes and passes the path on
 * as the name used in messages.
 */
#include "collect/fleet_file.h"

#include <QFile>
#include <QHash>
#include <QSet>

// The parser is compiled into this file alone, reporting errors as values.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <string_view>

namespace {

// The keys an entry may hold. A key that gains a reader below must be added here too, or Read
// reports it as unknown and refuses the entry.
const QStringList kKeys = {
    QStringLiteral("name"),      QStringLiteral("serial"),     QStringLiteral("port"),  QStringLiteral("link"),
    QStringLiteral("address"),   QStringLiteral("directions"), QStringLiteral("group"), QStringLiteral("window"),
};

// TOML text is UTF-8, and a view need not end in a null character, so the length is passed along.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int LineOf(const toml::source_region& region)
{
    return int(region.begin.line);
}

// Reads one [[meter]] table into a FleetMeter. It keeps references to the table and to the
// caller's problem list, so both must outlive it. The Read… methods fill `meter_` as they go and
// report faults instead of stopping the entry, so one pass can name several of them; a half-filled
// meter never leaves Read.
class EntryReader {
public:
    EntryReader(const toml::table& table, int ordinal, QList<FleetProblem>& problems)
        : table_(table), problems_(problems)
    {
        meter_.line = LineOf(table.source());
        entry_ = QStringLiteral("meter %1").arg(ordinal);
        // The name first, so every other problem names the entry by it.
        if (const toml::node* name = table.get("name")) {
            if (const auto* value = name->as_string(); value && !Text(value->get()).trimmed().isEmpty()) {
                meter_.name = Text(value->get()).trimmed();
                entry_ = QStringLiteral("meter \"%1\"").arg(meter_.name);
            }
        }
    }

    std::optional<FleetMeter> Read()
    {
        // The list already holds the problems of earlier entries, so only growth during this call
        // counts against this one: 2 before and 2 after means the entry is good, 2 and 3 means it
        // is dropped.
        const qsizetype before = problems_.size();
        for (auto&& [key, node] : table_) {
            const QString name = Text(key.str());
            if (!kKeys.contains(name))
                Problem(key.source(), QStringLiteral("unknown key \"%1\"").arg(name));
        }
        ReadName();
        ReadSerial();
        ReadPort();
        ReadLink();
        ReadAddress();
        ReadDirections();
        if (const toml::node* group = Node("group")) {
            if (const auto* value = group->as_string())
                meter_.group = Text(value->get()).trimmed();
            else
                Problem(*group, QStringLiteral("group must be a text"));
        }
        ReadWindow();
        if (problems_.size() != before)
            return std::nullopt;
        return meter_;
    }

    const QString& Entry() const { return entry_; }

private:
    const toml::node* Node(const char* key) const { return table_.get(key); }

    void Problem(const toml::source_region& where, const QString& what)
    {
        problems_.append({LineOf(where), int(where.begin.column), entry_, what});
    }
    void Problem(const toml::node& node, const QString& what) { Problem(node.source(), what); }
    void Missing(const QString& key)
    {
        // An absent key has no place of its own in the file, so the problem points at the entry's
        // line, with column 0 for not known.
        problems_.append({meter_.line, 0, entry_, QStringLiteral("%1 is missing").arg(key)});
    }

    // A text value of `key`, trimmed; nothing (and a problem) when it is no text.
    std::optional<QString> String(const toml::node& node, const QString& what)
    {
        if (const auto* value = node.as_string())
            return Text(value->get()).trimmed();
        Problem(node, what);
        return std::nullopt;
    }

    void ReadName()
    {
        const toml::node* node = Node("name");
        if (!node)
            return Missing(QStringLiteral("name"));
        // Only a check: the constructor has already stored the trimmed name.
        if (const std::optional<QString> name = String(*node, QStringLiteral("name must be a text")); name && name->isEmpty())
            Problem(*node, QStringLiteral("name is empty"));
    }

    // A negative number matches neither branch and is refused as ill-typed. TOML allows no leading
    // zeros in a decimal number, so a serial such as 00012345 has to be written as a text to keep
    // them. The length is checked after either form has become text: 123456789 has 9 characters
    // and is refused.
    void ReadSerial()
    {
        const toml::node* node = Node("serial");
        if (!node)
            return;
        // A serial number written as a number is the same number.
        if (const auto* number = node->as_integer(); number && number->get() >= 0)
            meter_.serial = QString::number(number->get());
        else if (const auto* text = node->as_string())
            meter_.serial = Text(text->get()).trimmed();
        else
            return Problem(*node, QStringLiteral("serial must be a text or a whole number"));
        // The meter answers its serial number in a field of 8 characters.
        if (meter_.serial.isEmpty())
            Problem(*node, QStringLiteral("serial is empty: leave it out to file the meter under what it answers"));
        else if (meter_.serial.size() > 8)
            Problem(*node, QStringLiteral("serial \"%1\" is longer than the meter's 8 characters").arg(meter_.serial));
    }

    void ReadPort()
    {
        const toml::node* node = Node("port");
        if (!node)
            return Missing(QStringLiteral("port"));
        const std::optional<QString> text =
            String(*node, QStringLiteral("port must be a text: a serial port, tcp://HOST:PORT or modem-id:ID"));
        if (!text)
            return;
        if (text->isEmpty())
            return Problem(*node, QStringLiteral("port is empty"));
        meter_.port = ParseLineAddress(*text);
        if (text->startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive) && meter_.port.kind != LineAddress::Kind::Tcp)
            Problem(*node, QStringLiteral("port \"%1\" names no host and port (tcp://HOST:PORT, the port 1 to 65535)").arg(*text));
        else if (text->startsWith(QLatin1String("modem-id:"), Qt::CaseInsensitive)
                 && text->mid(9).trimmed().isEmpty())
            Problem(*node, QStringLiteral("port \"%1\" names no modem (modem-id:ID)").arg(*text));
    }

    void ReadLink()
    {
        const toml::node* node = Node("link");
        if (!node)
            return;
        const std::optional<QString> text =
            String(*node, QStringLiteral("link must be a text: direct, gprs or a telephone number"));
        if (!text)
            return;
        // The two words are matched exactly. Any other text, "GPRS" in capitals included, is
        // handled as a telephone number below, and Refusal decides whether it can stand.
        if (*text == QLatin1String("direct"))
            meter_.link = DirectLink();
        else if (*text == QLatin1String("gprs"))
            meter_.link = GprsLink();
        else {
            meter_.link.kind = LinkKind::Dialled;
            meter_.link.text = *text;
            meter_.link.dial = ParseDialText(*text);
            // Kind, text and dial are filled in first, because Refusal judges the link as it then
            // stands.
            if (const std::optional<QString> refused = meter_.link.Refusal())
                Problem(*node, QStringLiteral("link \"%1\": give direct, gprs or a telephone number (%2)").arg(*text, *refused));
        }
    }

    void ReadAddress()
    {
        const toml::node* node = Node("address");
        if (!node)
            return;
        const auto* number = node->as_integer();
        // The range is checked on the 64-bit value, before the cast to int: 4294967297 could
        // otherwise be cut down to 1 and pass.
        if (!number || number->get() < 1 || number->get() > 31)
            return Problem(*node, QStringLiteral("address must be a whole number from 1 to 31"));
        meter_.address = int(number->get());
    }

    void ReadDirections()
    {
        const toml::node* node = Node("directions");
        if (!node)
            return;
        const QString shape = QStringLiteral("directions must be a list of \"forward\" and \"reverse\", such as [\"forward\", \"reverse\"]");
        const toml::array* list = node->as_array();
        if (!list || list->empty())
            return Problem(*node, shape);
        // Forward is on by default, so it is cleared before the list is applied. Otherwise
        // ["reverse"] would read both directions, and the first "forward" would count as named
        // twice. The list is known to be non-empty here, so an accepted one sets at least one
        // flag.
        meter_.forward = false;
        for (const toml::node& item : *list) {
            // An item that is no text becomes an empty string, which matches neither word. Items
            // are not trimmed, so " forward" is refused as well.
            const auto* text = item.as_string();
            const QString direction = text ? Text(text->get()) : QString();
            bool* flag = direction == QLatin1String("forward") ? &meter_.forward
                       : direction == QLatin1String("reverse") ? &meter_.reverse
                                                               : nullptr;
            if (!flag)
                return Problem(item, shape);
            // A flag that is already set can only come from an earlier item of the same list.
            if (*flag)
                return Problem(item, QStringLiteral("directions name \"%1\" twice").arg(direction));
            *flag = true;
        }
    }

    void ReadWindow()
    {
        const toml::node* node = Node("window");
        if (!node)
            return;
        const QString shape = QStringLiteral("window must be a text \"HH:MM-HH:MM\", such as \"01:00-05:00\" or \"22:00-04:00\", that does not end where it starts");
        const auto* text = node->as_string();
        if (!text)
            return Problem(*node, shape);
        meter_.window = ParseCallWindow(Text(text->get()).trimmed());
        // The problem is what keeps a mistyped window from passing as none, which would let the
        // meter be called at any time.
        if (!meter_.window)
            Problem(*node, shape);
    }

    const toml::table& table_;
    QList<FleetProblem>& problems_;
    FleetMeter meter_;
    QString entry_;
};

QString ProblemLine(const QString& source, const FleetProblem& problem)
{
    QString where = source;
    if (problem.line > 0)
        where += QStringLiteral(":%1").arg(problem.line);
    if (problem.column > 0 && problem.entry.isEmpty())
        where += QStringLiteral(":%1").arg(problem.column);
    return problem.entry.isEmpty() ? QStringLiteral("%1: %2").arg(where, problem.what)
                                   : QStringLiteral("%1: %2: %3").arg(where, problem.entry, problem.what);
}

QString ProblemsText(const QString& source, const QList<FleetProblem>& problems)
{
    QStringList lines;
    for (const FleetProblem& problem : problems)
        lines.append(ProblemLine(source, problem));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

FleetError::FleetError(const QString& source, const QList<FleetProblem>& problems)
    : QlmError(ProblemsText(source, problems)), problems_(problems)
{
}

Fleet ParseFleet(const QByteArray& text, const QString& source)
{
    const std::string_view document(text.constData(), size_t(text.size()));
    const toml::parse_result parsed = toml::parse(document);
    // A syntax error is reported alone, since there is no table to look through after it.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        throw FleetError(source, {{LineOf(error.source()), int(error.source().begin.column), {}, Text(error.description())}});
    }
    const toml::table& root = parsed.table();

    QList<FleetProblem> problems;
    for (auto&& [key, node] : root) {
        if (key.str() != "meter")
            problems.append({LineOf(key.source()), 0, {},
                             QStringLiteral("unknown key \"%1\": a fleet file holds [[meter]] tables only").arg(Text(key.str()))});
    }
    const toml::node* meters = root.get("meter");
    const toml::array* list = meters ? meters->as_array() : nullptr;
    // Past the throw below, `list` is not null and its items are all tables; the loop over the
    // entries dereferences both without asking again.
    if (meters && (!list || !list->is_array_of_tables()))
        problems.append({LineOf(meters->source()), 0, {}, QStringLiteral("write each meter as a [[meter]] table")});
    // Reported only when nothing else was found: a file that holds just [[meters]] gets the
    // unknown key as its one problem, not a second one for the same slip.
    if (!meters && problems.isEmpty())
        problems.append({0, 0, {}, QStringLiteral("no [[meter]] in the file")});
    if (!problems.isEmpty())
        throw FleetError(source, problems);

    Fleet fleet;
    QHash<QString, const FleetMeter*> byName;
    QHash<QString, const FleetMeter*> bySerial;
    fleet.meters.reserve(qsizetype(list->size()));
    int ordinal = 0;
    for (const toml::node& item : *list) {
        // The ordinal rises for refused entries too, so "meter 3" is the third in the file. A
        // refused entry is left out of the list, so its name and serial take no part in the search
        // for duplicates.
        EntryReader reader(*item.as_table(), ++ordinal, problems);
        std::optional<FleetMeter> meter = reader.Read();
        if (!meter)
            continue;
        fleet.meters.append(*meter);
    }
    // Names and serial numbers are looked up once every entry is read, so
    // the pointers into the list stay put.
    for (const FleetMeter& meter : std::as_const(fleet.meters)) {
        const QString entry = QStringLiteral("meter \"%1\"").arg(meter.name);
        // The first holder stays in the map, so a third meter of the same name is also pointed to
        // the first one's line. Names are compared exactly, case included.
        if (const FleetMeter* first = byName.value(meter.name))
            problems.append({meter.line, 0, entry, QStringLiteral("the name is that of the meter on line %1 too").arg(first->line)});
        else
            byName.insert(meter.name, &meter);
        // Any number of meters may leave the serial out; without this they would clash over the
        // empty one.
        if (meter.serial.isEmpty())
            continue;
        if (const FleetMeter* first = bySerial.value(meter.serial))
            problems.append({meter.line, 0, entry,
                             QStringLiteral("serial %1 is that of meter \"%2\" on line %3 too").arg(meter.serial, first->name).arg(first->line)});
        else
            bySerial.insert(meter.serial, &meter);
    }
    if (!problems.isEmpty()) {
        std::stable_sort(problems.begin(), problems.end(),
                         [](const FleetProblem& a, const FleetProblem& b) { return a.line < b.line; });
        throw FleetError(source, problems);
    }
    return fleet;
}

Fleet ReadFleetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read the fleet file %1: %2").arg(path, file.errorString()));
    return ParseFleet(file.readAll(), path);
}
