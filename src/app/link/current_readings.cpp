// The meter's current readings, shown one after another in Edit1.

#include "bcomport.h"
#include "form1.h"
#include "protocol/dial_text.h"
#include "protocol/field_parse.h"
#include "protocol/request_frames.h"
#include "scope_guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int ShowTicks = 200;

struct Reading {
    int index;
    const char* prefix;
    const char* suffix;
};

// Indexes 2 and 5 are not asked for. The prefixes begin with the Latin "V"
// and "Q" and with the Cyrillic "Т".
constexpr Reading Readings[] = {
    {0, "V реверс= ", " м3"},
    {1, "V прямой= ", " м3"},
    {3, "\u0422 работы = ", " час.мин"},
    {4, "Q = ", " м3/ч"},
    {6, "Q = ", " %."},
};

// The field as received, leading blanks kept; a zero byte (a short answer)
// ends it, as it ends the number.
QString Shown(const QString& field)
{
    const qsizetype end = field.indexOf(QChar(0));
    return end < 0 ? field : field.left(end);
}

} // namespace

void TForm1::Button1Click()
{
    FlowLock flow(gate_);
    // A number that cannot be dialled leaves the line as it is.
    CheckLinkText(telefon->currentText());
    Reconnect();

    const auto setButtons = [this](bool enabled) {
        for (QWidget* button : {ButtonM, ButtonS, Button1, Button2})
            SetEnabled(button, enabled);
    };
    // An error ends the run, but the buttons must come back.
    OnError buttonsBack([&] { setButtons(true); });
    setButtons(false);

    for (const Reading& reading : Readings) {
        Exchange(ReadingRequest(AddressByte(), reading.index));
        if (!ReplyField()) {
            Edit1->setText(QStringLiteral("QLM не соединился"));
            setButtons(true);
            return;
        }
        if (ParseNumberWithoutTrailingSpaces(S.FieldText))
            Edit1->setText(QString::fromUtf8(reading.prefix) + Shown(S.FieldText) + QString::fromUtf8(reading.suffix));
        else
            Edit1->setText(QStringLiteral("Ошибка в данных - ") + QString::number(reading.index));
        S.FieldText.clear();
        WaitForTicks(ShowTicks);
    }
    setButtons(true);
    Edit1->clear();
}
