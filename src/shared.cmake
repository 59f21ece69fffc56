# The part that the program and the online-mode server share, without Qt
# Widgets: errors, settings, seams, the ciphers and key builders, the
# transport cipher, the in-memory table data and its JSON form of the server
# transport, and the form in which user names are kept.
add_library(kvr_shared STATIC
  platform/AppError.cpp
  platform/Seams.cpp
  platform/SharedLibrary.cpp
  platform/Settings.cpp
  platform/crypto/Components.cpp
  platform/crypto/Crypto.cpp
  platform/crypto/LibCrypto.cpp
  platform/crypto/PasswordHash.cpp
  platform/sql/TableData.cpp
  online/MyCrypt.cpp
  online/Unit_Verschl_XQ.cpp
  online/Unit_Verschl_XQ_Festwerte.cpp
  online/DatasetJson.cpp
  online/Nutzername.cpp
  online/ServerProtokoll.cpp
)
target_include_directories(kvr_shared PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# libcrypto is not linked: the program loads it at its first use.
target_include_directories(kvr_shared PUBLIC $<TARGET_PROPERTY:OpenSSL::Crypto,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(kvr_shared PRIVATE KVR_LIBCRYPTO_SONAME="${KVR_LIBCRYPTO_SONAME}")
target_link_libraries(kvr_shared PUBLIC Qt6::Core ${CMAKE_DL_LIBS})
