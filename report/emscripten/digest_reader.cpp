// Under Emscripten there is no OpenSSL: the bytes pass through and no
// checksum is taken, so a report that asked for some lists none.
#include "report/digest_reader.h"

namespace wks {

struct DigestReader::Digests {};

std::string_view HashName(HashKind kind) { return kind == HashKind::Sha256 ? "sha256" : "md5"; }

DigestReader::DigestReader(ByteReader& inner, const std::vector<HashKind>& kinds) : inner_(inner), kinds_(kinds) {}

DigestReader::~DigestReader() = default;

std::variant<std::size_t, ReadError> DigestReader::ReadSome(std::span<std::uint8_t> out) {
  return inner_.ReadSome(out);
}

bool DigestReader::Rewind() { return inner_.Rewind(); }

std::vector<std::pair<HashKind, std::string>> DigestReader::Finish() { return {}; }

}  // namespace wks
