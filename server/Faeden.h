#pragma once

// The server's own threads (network threads, workers, password checks) are
// Qt threads, and Qt's wait for a thread returns before the thread has run
// its thread-local destructors: what a thread keeps for itself (its
// database connection, OpenSSL's state of the thread) would go while the
// process ends, or not at all. Each of these threads marks itself, and the
// end of the process waits until each has let go what it kept.

// Marks the calling thread as one of the server's; call it before the
// thread keeps anything of its own.
void eigenerFaden();

// Waits until every marked thread has let go what it kept, at most ms
// milliseconds; false when some have not.
bool faedenAbwarten(int ms);
