/*
 * Fills the table of libssh function pointers by expanding the header's list, so a function added
 * there is both declared and resolved by name.
 */
#include "platform/net/LibSsh.h"

#include "platform/SharedLibrary.h"

const LibSsh& libssh()
{
    return sharedLibraryTable<LibSsh>(KVR_LIBSSH_SONAME, QStringLiteral("Die SSH-Bibliothek"),
                                      [](SharedLibrary& library, LibSsh& table) {
#define KVR_LIBSSH_RESOLVE(function) library.resolve(table.function, #function);
                                          KVR_LIBSSH_FUNCTIONS(KVR_LIBSSH_RESOLVE)
#undef KVR_LIBSSH_RESOLVE
                                      });
}
