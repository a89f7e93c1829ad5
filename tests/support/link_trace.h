#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Records the line's trace ("qlm.link") while it lives.
class LinkTrace {
public:
    LinkTrace()
    {
        lines_().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("qlm.link.debug=true"));
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && QByteArray(context.category) == "qlm.link")
                lines_().append(text);
        });
    }
    ~LinkTrace()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QStringLiteral("qlm.link.debug=false"));
    }
    LinkTrace(const LinkTrace&) = delete;
    LinkTrace& operator=(const LinkTrace&) = delete;

    // The lines whose kind (the word after the time) is `kind`, from that word on.
    QStringList Lines(const QString& kind) const
    {
        QStringList found;
        for (const QString& line : lines_()) {
            const qsizetype at = line.indexOf(QLatin1Char(' '));
            if (at >= 0 && line.mid(at + 1).startsWith(kind))
                found.append(line.mid(at + 1));
        }
        return found;
    }

    // The bytes of every line of `kind`, in order, as hex: a reply emptied
    // from the line in pieces reads as one.
    QString Bytes(const QString& kind) const
    {
        QStringList bytes;
        for (const QString& line : Lines(kind)) {
            QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bytes += words.mid(2); // the kind and the count
        }
        return bytes.join(QLatin1Char(' '));
    }

private:
    static QStringList& lines_()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};
