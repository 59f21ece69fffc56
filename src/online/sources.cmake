target_sources(kvr_core PRIVATE
  # OpenSSL helpers of the platform layer; listed here because only the
  # encryption helpers use them so far.
  platform/crypto/Crypto.cpp
  platform/crypto/Components.cpp
  online/MyCrypt.cpp
  online/Unit_Sys_Update_Anmeld.cpp
  online/Unit_Verschl_XQ.cpp
  online/Unit_Verschl_XQ_Festwerte.cpp
)
