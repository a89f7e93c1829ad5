#pragma once

#include <QByteArray>
#include <QString>

// The files the program writes outside a dialog's own save (the command
// line's tables and summaries, the watch's log). None is ever written
// through a symbolic link: what a link points to may lie anywhere.

// Writes `bytes` to `path` whole or not at all: into a new file in the same
// folder, flushed to the disk, then renamed over `path` (a rename replaces
// a name, it never follows a link). A symbolic link at `path` is refused and
// left as it is. A stream (see IsStreamOutput) is written into instead.
// Raises FileError naming the file, with the reason.
void WriteOutputFile(const QString& path, const QByteArray& bytes);

// True when `path`, followed through links, is a stream: a character device
// (/dev/null, a terminal, /dev/stdout on one) or a FIFO. A stream is written
// into, never replaced: a rename would put a regular file in the place of
// the device. False for a regular file or nothing at all. Raises FileError
// naming the path for a socket or anything else that is no regular file
// (a folder, a block device): no output is written there.
bool IsStreamOutput(const QString& path);

// Writes every byte into the stream at `path` (see IsStreamOutput). Raises
// FileError naming it, with the system's reason.
void WriteIntoStream(const QString& path, const QByteArray& bytes);

// True when `path` is a file of its own: a regular file, not a link.
bool IsPlainFile(const QString& path);

// Raises FileError naming the path when it is a symbolic link.
void RefuseLink(const QString& path);

// Raises FileError with the system's reason when no file can be written
// into `folder` (tried with a byte in a file of its own, removed again).
void CheckFolderWritable(const QString& folder);

// "Не удалось сохранить файл "<path>"": the message a failed write names
// its file with; and the reason given for a symbolic link in its place.
QString SaveFailedMessage(const QString& path);
QString LinkRefusedReason();

// Writes every byte to `fd`, through short writes and interrupted calls;
// false with errno set when the system refuses one (a full disk, a size
// limit).
bool WriteAll(int fd, const QByteArray& bytes);
