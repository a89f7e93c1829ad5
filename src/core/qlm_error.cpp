/*
 * The base class gets the message alone as UTF-8, so what() lacks the detail.
 */
#include "qlm_error.h"

QlmError::QlmError(const QString& message, const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), detail_(detail)
{
}

QString QlmError::fullText() const
{
    return detail_.isEmpty() ? message_ : message_ + QLatin1Char('\n') + detail_;
}
