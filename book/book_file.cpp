// book.bin: 12-byte records of key and count, little-endian, no header. The
// bytes are put together one by one so the file is the same on every
// processor.
#include <cstdio>

#include "book/book.h"

namespace {

const int RECORD_SIZE = 12;

// Adds count to the entry of key. The sum wraps in 32 bits like the field it
// comes from, so hostile files cannot cause a signed overflow.
void AddCount(U64 key, int32_t count) {
  int& entry = g_book[key];
  entry = int32_t(uint32_t(entry) + uint32_t(count));
}

}  // namespace

bool BookLoad(const char* fileName) {
  FILE* file = fopen(fileName, "rb");
  if (!file) return false;
  unsigned char record[RECORD_SIZE];
  // A trailing incomplete record (a file size that is not a multiple of 12)
  // is ignored.
  while (fread(record, 1, RECORD_SIZE, file) == size_t(RECORD_SIZE)) {
    U64 key = 0;
    for (int i = 7; i >= 0; --i) key = (key << 8) | record[i];
    uint32_t count = 0;
    for (int i = 11; i >= 8; --i) count = (count << 8) | record[i];
    AddCount(key, int32_t(count));
  }
  fclose(file);
  return true;
}

bool BookSave(const char* fileName) {
  FILE* file = fopen(fileName, "wb");
  if (!file) return false;
  unsigned char record[RECORD_SIZE];
  for (const auto& entry : g_book) {
    U64 key = entry.first;
    for (int i = 0; i < 8; ++i, key >>= 8) record[i] = (unsigned char)(key & 0xFF);
    uint32_t count = uint32_t(entry.second);
    for (int i = 8; i < 12; ++i, count >>= 8) record[i] = (unsigned char)(count & 0xFF);
    fwrite(record, 1, RECORD_SIZE, file);
  }
  fclose(file);
  return true;
}
