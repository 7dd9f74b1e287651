// Checksums of the bytes as they are read, through OpenSSL's EVP digests.
#include "report/digest_reader.h"

#include <openssl/evp.h>

#include <new>

namespace wks {

struct DigestReader::Digests {
  std::vector<EVP_MD_CTX*> contexts;
  ~Digests() {
    for (EVP_MD_CTX* context : contexts) EVP_MD_CTX_free(context);
  }
};

namespace {

const EVP_MD* Algorithm(HashKind kind) { return kind == HashKind::Sha256 ? EVP_sha256() : EVP_md5(); }

}  // namespace

std::string_view HashName(HashKind kind) { return kind == HashKind::Sha256 ? "sha256" : "md5"; }

DigestReader::DigestReader(ByteReader& inner, const std::vector<HashKind>& kinds)
    : inner_(inner), kinds_(kinds), digests_(std::make_unique<Digests>()) {
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr) throw std::bad_alloc();
    digests_->contexts.push_back(context);
  }
  Restart();
}

DigestReader::~DigestReader() = default;

void DigestReader::Restart() {
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    if (EVP_DigestInit_ex(digests_->contexts[i], Algorithm(kinds_[i]), nullptr) != 1) throw std::bad_alloc();
  }
}

std::variant<std::size_t, ReadError> DigestReader::ReadSome(std::span<std::uint8_t> out) {
  std::variant<std::size_t, ReadError> read = inner_.ReadSome(out);
  if (const auto* count = std::get_if<std::size_t>(&read); count && *count > 0) {
    for (EVP_MD_CTX* context : digests_->contexts) EVP_DigestUpdate(context, out.data(), *count);
  }
  return read;
}

bool DigestReader::Rewind() {
  if (!inner_.Rewind()) return false;
  Restart();
  return true;
}

std::vector<std::pair<HashKind, std::string>> DigestReader::Finish() {
  constexpr char kDigits[] = "0123456789abcdef";
  std::vector<std::pair<HashKind, std::string>> sums;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digests_->contexts[i], digest, &length);
    std::string hex;
    for (unsigned int j = 0; j < length; ++j) {
      hex += kDigits[digest[j] >> 4];
      hex += kDigits[digest[j] & 0x0F];
    }
    sums.emplace_back(kinds_[i], std::move(hex));
  }
  return sums;
}

}  // namespace wks
