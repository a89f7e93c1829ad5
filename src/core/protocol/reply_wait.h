#pragma once

// The reply wait of every exchange, in ticks: the link's own (10 on a direct
// line, 150 through a modem) unless the user raised it for a slow line to
// `raisedMs` milliseconds; it is never lowered below the link's own.
int ReplyWaitTicks(int linkTicks, int raisedMs, int tickMs);

// The most a raised wait may be, in milliseconds: a minute per reply.
inline constexpr int MaxReplyWaitMs = 60000;
