#pragma once

// libssh as the SFTP client calls it: through a table of its functions, the
// library loaded at the first connection instead of at the program's start.

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#define KVR_LIBSSH_FUNCTIONS(X)        \
    X(sftp_attributes_free)            \
    X(sftp_close)                      \
    X(sftp_closedir)                   \
    X(sftp_dir_eof)                    \
    X(sftp_free)                       \
    X(sftp_get_error)                  \
    X(sftp_init)                       \
    X(sftp_mkdir)                      \
    X(sftp_new)                        \
    X(sftp_open)                       \
    X(sftp_opendir)                    \
    X(sftp_read)                       \
    X(sftp_readdir)                    \
    X(sftp_rmdir)                      \
    X(sftp_stat)                       \
    X(sftp_unlink)                     \
    X(sftp_write)                      \
    X(ssh_clean_pubkey_hash)           \
    X(ssh_connect)                     \
    X(ssh_disconnect)                  \
    X(ssh_free)                        \
    X(ssh_get_error)                   \
    X(ssh_get_fingerprint_hash)        \
    X(ssh_get_publickey_hash)          \
    X(ssh_get_server_publickey)        \
    X(ssh_is_connected)                \
    X(ssh_key_free)                    \
    X(ssh_known_hosts_parse_line)      \
    X(ssh_knownhosts_entry_free)       \
    X(ssh_new)                         \
    X(ssh_options_set)                 \
    X(ssh_session_export_known_hosts_entry) \
    X(ssh_session_is_known_server)     \
    X(ssh_session_update_known_hosts)  \
    X(ssh_string_free_char)            \
    X(ssh_userauth_password)

struct LibSsh {
#define KVR_LIBSSH_POINTER(function) decltype(&::function) function = nullptr;
    KVR_LIBSSH_FUNCTIONS(KVR_LIBSSH_POINTER)
#undef KVR_LIBSSH_POINTER
};

// The functions; the first call from any thread loads the library. Raises
// AppError ("Die SSH-Bibliothek (libssh.so.4) konnte nicht geladen werden.
// ...") when it or one of the functions is missing.
const LibSsh& libssh();
