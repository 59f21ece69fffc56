/*
 * Fills the table of libcrypto functions on first use, through a callback that resolves the names
 * in the list.
 */
#include "platform/crypto/LibCrypto.h"

#include "platform/SharedLibrary.h"

namespace crypto {

const LibCrypto& libcrypto()
{
    return sharedLibraryTable<LibCrypto>(KVR_LIBCRYPTO_SONAME, QStringLiteral("Die Verschlüsselungsbibliothek"),
                                         [](SharedLibrary& library, LibCrypto& table) {
// Member and symbol come from the same name, so they cannot drift apart.
#define KVR_LIBCRYPTO_RESOLVE(function) library.resolve(table.function, #function);
                                             KVR_LIBCRYPTO_FUNCTIONS(KVR_LIBCRYPTO_RESOLVE)
#undef KVR_LIBCRYPTO_RESOLVE
                                         });
}

} // namespace crypto
