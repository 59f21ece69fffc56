#include "platform/FileLock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace file_lock_detail {

int dateiOeffnen(const QByteArray& name, int art)
{
    int fd = -1;
    do {
        fd = ::open(name.constData(), art | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace file_lock_detail

FileLock::FileLock(const QString& path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Open to every user as far as the umask allows, so that a run of
    // another user on the same folder can take the lock as well.
    namespace d = file_lock_detail;
    m_fd = d::dateiOeffnen(name, O_RDWR | O_CREAT);
    const bool schreibbar = m_fd >= 0;
    if (m_fd < 0) {
        const int e = errno;
        // A file this user may not write (another user made it) still takes
        // the lock: flock needs no write access.
        if (e == EACCES || e == EPERM || e == EROFS)
            m_fd = d::dateiOeffnen(name, O_RDONLY);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(e));
            return;
        }
    }
    // flock, not fcntl: its lock belongs to this open file, so no other
    // open of the same file in this process can drop it by closing.
    int r = 0;
    do {
        r = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int e = errno;
        ::close(m_fd);
        m_fd = -1;
        if (e == EWOULDBLOCK)
            m_state = State::HeldElsewhere;
        else
            m_error = QString::fromLocal8Bit(std::strerror(e));
        return;
    }
    m_state = State::Held;
    // For a person who looks: which process holds it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (schreibbar && ::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(m_fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
    }
}

FileLock::~FileLock()
{
    // Closing the file gives the lock up; the file stays, so that nobody
    // can lock a new file under the same name while an old open holds the
    // removed one.
    if (m_fd >= 0)
        ::close(m_fd);
}
