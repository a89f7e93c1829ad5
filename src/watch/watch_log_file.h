#pragma once

#include <QByteArray>
#include <QString>

// The watch's log: a CSV file that grows by a row a cycle. Each row goes to
// the system as it is written, so a crash of the program keeps every row
// logged before it; a row that cannot be written whole is taken back.
class WatchLogFile {
public:
    WatchLogFile() = default;
    ~WatchLogFile();
    WatchLogFile(const WatchLogFile&) = delete;
    WatchLogFile& operator=(const WatchLogFile&) = delete;

    // Opens `path` to append to it; a new or empty file first gets a UTF-8
    // byte-order mark and `heading`. A symbolic link, or anything but a
    // plain file, is refused and left as it is. Raises FileError naming the
    // file, with the system's reason.
    void Open(const QString& path, const QByteArray& heading);
    // Raises FileError as Open does; the file then holds what it held.
    void Append(const QByteArray& line);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    QString Path() const { return path_; }

private:
    [[noreturn]] void Fail(int error) const;

    int fd_ = -1;
    QString path_;
};
