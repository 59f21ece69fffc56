#include "Faeden.h"

#include <openssl/crypto.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace faeden_detail {

// Never destroyed: a thread may still leave while the process ends.
std::mutex& sperre()
{
    static auto* m = new std::mutex;
    return *m;
}

std::condition_variable& gegangen()
{
    static auto* c = new std::condition_variable;
    return *c;
}

int laufend = 0;   // marked threads that have not let go yet

struct Waechter {
    Waechter()
    {
        const std::lock_guard l(sperre());
        ++laufend;
    }
    ~Waechter()
    {
        // Made first in its thread, this goes last of the thread's own
        // objects. OpenSSL's share of the thread goes now, while the
        // process still stands, not in the thread's very end.
        OPENSSL_thread_stop();
        const std::lock_guard l(sperre());
        --laufend;
        gegangen().notify_all();
    }
};

} // namespace faeden_detail

void eigenerFaden()
{
    thread_local faeden_detail::Waechter waechter;
    (void)waechter;
}

bool faedenAbwarten(int ms)
{
    namespace d = faeden_detail;
    std::unique_lock l(d::sperre());
    return d::gegangen().wait_for(l, std::chrono::milliseconds(ms), [] { return d::laufend == 0; });
}
