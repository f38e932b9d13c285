// A drawing file of many tiny records: a small file that unpacks to millions of shapes. It is
// packed piece by piece, so the test never holds its text.
#pragma once

#include <string>
#include <zlib.h>

namespace testsupport {

// "ZRV1" and the packed text of a layer record followed by count records "POINT 0 0 0".
inline std::string packedTinyPoints(int count) {
  constexpr int perPiece = 4096;
  std::string piece;
  for (int i = 0; i < perPiece; ++i)
    piece += "POINT 0 0 0\n";
  const std::string head = "LAYER Default\n";
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::string out = "ZRV1";
  char buffer[65536];
  const auto put = [&](const std::string &in, int flush) {
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef *>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  };
  put(head, Z_NO_FLUSH);
  for (int left = count; left > 0; left -= perPiece)
    put(left >= perPiece ? piece : piece.substr(0, 12 * std::size_t(left)), Z_NO_FLUSH);
  put(std::string(), Z_FINISH);
  deflateEnd(&z);
  return out;
}

} // namespace testsupport
