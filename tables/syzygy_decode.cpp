// Reading one value of a compressed Syzygy part: the sparse index leads to
// the block that holds the index, the block's canonical Huffman codes are
// read until the symbol that covers it, and the symbol is expanded through
// the pair tree down to the value. Every step is checked against the part's
// bounds, so that a damaged file gives -1 instead of a read outside it.
#include "tables/syzygy_tables.h"

namespace {

inline uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline int BlockLength(const uint8_t* file, const TablePart& part, uint64_t block) {
  const uint8_t* p = file + part.m_blockLengths + 2 * block;
  return p[0] | (p[1] << 8);
}

inline int LeftHalf(const uint8_t* lr) { return ((lr[1] & 0xF) << 8) | lr[0]; }
inline int RightHalf(const uint8_t* lr) { return (lr[2] << 4) | (lr[1] >> 4); }

}  // namespace

int DecodeValue(const MappedFile& file, const TablePart& part, uint64_t index) {
  if (part.m_flags & TB_FLAG_SINGLE_VALUE) return part.m_minCodeLength;
  if (index >= part.m_size || part.m_span == 0) return -1;
  const uint8_t* data = file.m_data;

  // The sparse entry k covers the values around k * span + span / 2.
  const uint64_t k = index / part.m_span;
  if (k >= part.m_sparseCount) return -1;
  const uint8_t* entry = data + part.m_sparseIndex + 6 * k;
  uint64_t block = uint64_t(entry[0]) | (uint64_t(entry[1]) << 8) | (uint64_t(entry[2]) << 16) |
                   (uint64_t(entry[3]) << 24);
  int64_t offset = entry[4] | (entry[5] << 8);
  offset += int64_t(index % part.m_span) - int64_t(part.m_span / 2);

  // Blocks hold their length plus one values each.
  if (block >= part.m_blockLengthCount) return -1;
  while (offset < 0) {
    if (block == 0) return -1;
    block -= 1;
    offset += BlockLength(data, part, block) + 1;
  }
  while (offset > BlockLength(data, part, block)) {
    offset -= BlockLength(data, part, block) + 1;
    block += 1;
    if (block >= part.m_blockLengthCount) return -1;
  }
  if (block >= part.m_blockCount) return -1;

  // The codes of a block may be read a little past its end (the buffer is
  // filled ahead of need), but never past the file.
  const uint8_t* ptr = data + part.m_data + block * part.m_blockSize;
  const uint8_t* end = data + file.m_size;
  if (end - ptr < 8) return -1;
  uint64_t bits = (uint64_t(ReadBigEndian32(ptr)) << 32) | ReadBigEndian32(ptr + 4);
  ptr += 8;
  int bitCount = 64;
  const int lengths = part.m_maxCodeLength - part.m_minCodeLength + 1;
  const int symbols = part.m_symbolCount;
  const uint8_t* lowest = data + part.m_lowestSymbol;
  const uint8_t* tree = data + part.m_symbolTree;
  int symbol;
  for (;;) {
    int length = 0;  // above the shortest code length
    while (length < lengths - 1 && bits < part.m_base[length]) ++length;
    const uint64_t code = ((bits - part.m_base[length]) >> (64 - length - part.m_minCodeLength)) +
                          (lowest[2 * length] | (lowest[2 * length + 1] << 8));
    if (code >= uint64_t(symbols)) return -1;
    symbol = int(code);
    if (offset < int64_t(part.m_symbolLength[symbol]) + 1) break;
    offset -= part.m_symbolLength[symbol] + 1;
    length += part.m_minCodeLength;
    bits <<= length;
    bitCount -= length;
    if (bitCount <= 32) {
      if (end - ptr < 4) return -1;
      bitCount += 32;
      bits |= uint64_t(ReadBigEndian32(ptr)) << (64 - bitCount);
      ptr += 4;
    }
  }

  // Down the pair tree: a pair's values are those of its left half, then
  // those of its right half.
  while (part.m_symbolLength[symbol]) {
    const uint8_t* lr = tree + 3 * symbol;
    const int left = LeftHalf(lr);
    if (left >= symbols) return -1;
    int next;
    if (offset < int64_t(part.m_symbolLength[left]) + 1) {
      next = left;
    } else {
      offset -= part.m_symbolLength[left] + 1;
      next = RightHalf(lr);
      if (next >= symbols) return -1;
    }
    // A half always stands for fewer values than its pair.
    if (part.m_symbolLength[next] >= part.m_symbolLength[symbol]) return -1;
    symbol = next;
  }
  return LeftHalf(tree + 3 * symbol);
}
