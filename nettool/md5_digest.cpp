// MD5 digest (RFC 1321) of an upload block, from OpenSSL's libcrypto.
#include "block_upload.h"

#include <openssl/evp.h>

#include <cstring>

namespace NKelnet {

bool ComputeMd5(const uint8_t* data, size_t length, uint8_t digest[kMd5Size]) {
  unsigned int digestLength = 0;
  static const uint8_t kNothing = 0;
  if (EVP_Digest(length == 0 ? &kNothing : data, length, digest, &digestLength, EVP_md5(), nullptr) != 1 ||
      digestLength != kMd5Size) {
    std::memset(digest, 0, kMd5Size);
    return false;
  }
  return true;
}

}  // namespace NKelnet
