#pragma once

#include "protocol/dial_text.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the meters are reached over their line: directly (an RS-485 adapter),
// through a GPRS modem on the port, or through a GSM modem that dials a
// number.
enum class LinkKind { Direct, Gprs, Dialled };

// The link box's texts of its two modes.
inline const QString DirectLinkText = QStringLiteral("нет модема");
inline const QString GprsLinkText = QStringLiteral("модем GPRS(TCP/IP)");

// A link as the link box, --link or a phone book entry gives it.
struct LinkChoice {
    LinkKind kind = LinkKind::Direct;
    QString text = DirectLinkText; // as it was given, for the link box and the history
    DialText dial;                 // a dialled link's number and note, or why it cannot be dialled

    bool Dials() const { return kind == LinkKind::Dialled; }
    // Through a modem of either kind: its answers may come seconds after the request.
    bool ThroughModem() const { return kind != LinkKind::Direct; }
    // Why a dialled link cannot be dialled (the dial text's message); nothing
    // for the modes and a number that can be.
    std::optional<QString> Refusal() const;
    // Raises QlmError with the refusal, when there is one: checked before a
    // flow touches the line.
    void CheckDialable() const;
    // The number dialled; raises as CheckDialable.
    QString Number() const;
};

LinkChoice DirectLink();
LinkChoice GprsLink();

// The link of a link box's text or a phone book entry: one of the two modes
// ("модем GPRS" too, as older phone books spell it), or else a number to
// dial with its note.
LinkChoice LinkChoiceOf(const QString& text);
// Whether the text is one of the link modes rather than a number.
bool IsLinkModeText(const QString& text);
