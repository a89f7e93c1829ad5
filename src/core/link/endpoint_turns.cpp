/*
 * Counts the turns taken on each endpoint under one mutex and makes threads wait while an endpoint
 * is full. EndpointTurn sits on top and keeps at most one turn for its holder.
 */
#include "link/endpoint_turns.h"

#include <QMutexLocker>

std::optional<QString> EndpointOf(const LineAddress& line)
{
    if (line.kind != LineAddress::Kind::Tcp)
        return std::nullopt;
    return line.host.toLower() + QLatin1Char(':') + QString::number(line.port);
}

void EndpointTurns::SetPerEndpoint(int count)
{
    QMutexLocker lock(&mutex_);
    perEndpoint_ = count;
    given_.wakeAll();
}

bool EndpointTurns::Take(const QString& endpoint)
{
    QMutexLocker lock(&mutex_);
    // One condition serves all endpoints, so a woken thread must check its own count again.
    while (!cancelled_ && taken_.value(endpoint) >= perEndpoint_)
        given_.wait(&mutex_);
    if (cancelled_)
        return false;
    ++taken_[endpoint];
    return true;
}

void EndpointTurns::Give(const QString& endpoint)
{
    QMutexLocker lock(&mutex_);
    const auto at = taken_.find(endpoint);
    if (at == taken_.end())
        return;
    if (--at.value() <= 0)
        taken_.erase(at);
    given_.wakeAll();
}

void EndpointTurns::Cancel()
{
    QMutexLocker lock(&mutex_);
    cancelled_ = true;
    given_.wakeAll();
}

bool EndpointTurn::Take(const LineAddress& line)
{
    const std::optional<QString> endpoint = EndpointOf(line);
    if (held_ && held_ == endpoint)
        return true;
    // The old turn goes back before the wait for a new one, so no holder blocks others while it
    // waits.
    Give();
    if (!endpoint)
        return true;
    if (!turns_.Take(*endpoint))
        return false;
    held_ = endpoint;
    return true;
}

void EndpointTurn::Give()
{
    // `held_` is emptied in the same step, so a later Give, such as the destructor's, returns
    // nothing twice.
    if (held_)
        turns_.Give(*std::exchange(held_, std::nullopt));
}
