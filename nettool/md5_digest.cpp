// MD5 digest (RFC 1321) of an upload block, from OpenSSL's libcrypto.
#include "block_upload.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace NKelnet {

namespace {

struct SDigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// One context per thread, set up for MD5 once and started again for every
// block: looking the algorithm up for each block costs about as much as
// digesting the block.
EVP_MD_CTX* Md5Context() {
  thread_local std::unique_ptr<EVP_MD_CTX, SDigestContextFree> context;
  thread_local bool ready = false;
  if (!ready) {
    if (!context) context.reset(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return nullptr;
    ready = true;
    return context.get();
  }
  return EVP_DigestInit_ex(context.get(), nullptr, nullptr) == 1 ? context.get() : nullptr;
}

}  // namespace

bool ComputeMd5(const uint8_t* data, size_t length, uint8_t digest[kMd5Size]) {
  unsigned int digestLength = 0;
  static const uint8_t kNothing = 0;
  EVP_MD_CTX* context = Md5Context();
  if (context == nullptr || EVP_DigestUpdate(context, length == 0 ? &kNothing : data, length) != 1 ||
      EVP_DigestFinal_ex(context, digest, &digestLength) != 1 || digestLength != kMd5Size) {
    std::memset(digest, 0, kMd5Size);
    return false;
  }
  return true;
}

}  // namespace NKelnet
