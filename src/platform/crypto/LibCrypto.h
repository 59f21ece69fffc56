#pragma once

// OpenSSL's libcrypto as the program calls it: through a table of its
// functions, the library loaded at the first use instead of at the start.

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

// Each one a function the library exports under this name (none of them a
// macro of the headers).
#define KVR_LIBCRYPTO_FUNCTIONS(X) \
    X(CRYPTO_memcmp)               \
    X(ERR_clear_error)             \
    X(ERR_get_error)               \
    X(EVP_CIPHER_CTX_free)         \
    X(EVP_CIPHER_CTX_new)          \
    X(EVP_DecryptFinal_ex)         \
    X(EVP_DecryptInit_ex)          \
    X(EVP_DecryptUpdate)           \
    X(EVP_Digest)                  \
    X(EVP_DigestFinal_ex)          \
    X(EVP_DigestInit_ex)           \
    X(EVP_DigestUpdate)            \
    X(EVP_EncryptFinal_ex)         \
    X(EVP_EncryptInit_ex)          \
    X(EVP_EncryptUpdate)           \
    X(EVP_MD_CTX_free)             \
    X(EVP_MD_CTX_new)              \
    X(EVP_aes_256_cbc)             \
    X(EVP_md5)                     \
    X(EVP_sha1)                    \
    X(EVP_sha256)                  \
    X(EVP_sha3_256)                \
    X(EVP_sha3_512)                \
    X(PKCS5_PBKDF2_HMAC)           \
    X(RAND_bytes)

namespace crypto {

struct LibCrypto {
#define KVR_LIBCRYPTO_POINTER(function) decltype(&::function) function = nullptr;
    KVR_LIBCRYPTO_FUNCTIONS(KVR_LIBCRYPTO_POINTER)
#undef KVR_LIBCRYPTO_POINTER
};

// The functions; the first call from any thread loads the library. Raises
// AppError ("Die Verschlüsselungsbibliothek (libcrypto.so.3) konnte nicht
// geladen werden. ...") when it or one of the functions is missing.
const LibCrypto& libcrypto();

} // namespace crypto
