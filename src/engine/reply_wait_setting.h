#pragma once

// The reply wait the user raised for a slow line, in milliseconds, kept in
// the user's settings as link/replyWaitMs; 0 when it was never raised (the
// link's own wait then holds). A value that is no number of milliseconds
// from 0 to a minute counts as 0.
int ReplyWaitSettingMs();
void SetReplyWaitSettingMs(int ms);
