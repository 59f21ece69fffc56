#pragma once

// An exclusive lock on a file, tried once without waiting and held until
// the object goes. The operating system keeps it with the open file and
// drops it when the process ends, however it ends: a run that crashed or
// was killed leaves nothing behind that could block the next one, and no
// process id or host name has to be judged stale. Two opens of the same
// file exclude each other, also within one process.

#include <QString>

class FileLock {
public:
    enum class State {
        Held,           // this object holds the lock
        HeldElsewhere,  // another open of the file holds it
        Failed,         // the file cannot be opened or locked (error() says why)
    };

    // Creates the file when it is missing, readable and writable by every
    // user as far as the umask allows; a file this user may only read is
    // locked through a read-only open. While held, a writable file names the
    // holder's process id; nothing relies on that text.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return m_state; }
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    State m_state = State::Failed;
    int m_fd = -1;
};
