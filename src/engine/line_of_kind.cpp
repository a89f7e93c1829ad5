/*
 * Switches between three lines by the address's kind, closing the one it leaves, and passes on
 * signals from the current line alone.
 */
#include "line_of_kind.h"

LineOfKind::LineOfKind(QObject* parent) : ByteLine(parent)
{
    for (ByteLine* line : {static_cast<ByteLine*>(&serial_), static_cast<ByteLine*>(&tcp_),
                           static_cast<ByteLine*>(&modem_)}) {
        connect(line, &ByteLine::RxChar, this, [this, line](int count) {
            if (line == current_)
                emit RxChar(count);
        });
        connect(line, &ByteLine::LineLost, this, [this, line] {
            if (line == current_)
                emit LineLost();
        });
    }
}

bool LineOfKind::OpenLine(const LineAddress& line)
{
    ByteLine* wanted = line.kind == LineAddress::Kind::Tcp       ? static_cast<ByteLine*>(&tcp_)
                       : line.kind == LineAddress::Kind::ModemId ? static_cast<ByteLine*>(&modem_)
                                                                 : static_cast<ByteLine*>(&serial_);
    // If this Close raises, current_ stays on the old line and nothing new is opened.
    if (wanted != current_ && current_->Connected())
        current_->Close();
    current_ = wanted;
    // Each line counts its own opens, so only a change is added: serial going 3 to 4 adds one, an
    // already open line none.
    const int before = current_->Session();
    const bool opened = current_->OpenLine(line);
    if (current_->Session() != before)
        ++sessions_;
    return opened;
}
