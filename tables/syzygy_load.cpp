// Loading the Syzygy tables: the folders are listed, every file named like a
// table is mapped and its header read and checked against the table's name,
// size and layout. A file that fails a check is unmapped and reported, and
// its table goes on without it. Nothing here fails for want of memory: a
// record, a decoding table or a mapping that cannot be had skips its file
// with a line, and the tables loaded so far stay usable.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/files.h"
#include "platform/system.h"
#include "tables/syzygy.h"
#include "tables/syzygy_tables.h"

int g_tbLargest = 0;

namespace {

// The tables, one record each, made as their files are found.
SyzygyTable** g_tables = nullptr;
int g_tableCount = 0;
int g_tableCapacity = 0;

// Room for one more record pointer; false when there is no memory for it.
bool RoomForTable() {
  if (g_tableCount < g_tableCapacity) return true;
  const int capacity = g_tableCapacity ? 2 * g_tableCapacity : 64;
  void* grown = std::realloc(g_tables, size_t(capacity) * sizeof(SyzygyTable*));
  if (!grown) return false;
  g_tables = static_cast<SyzygyTable**>(grown);
  g_tableCapacity = capacity;
  return true;
}

const uint8_t WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
const uint8_t DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};

// Open addressing from material keys to tables (both keys of each table).
const int KEY_SLOTS = 1 << 13;
// Two keys a table, at most half the slots in use: room for more tables than
// there are of up to seven pieces (1,511), and every lookup soon reaches an
// empty slot.
const int MAX_TABLES = KEY_SLOTS / 4;
int g_keySlot[KEY_SLOTS];  // table number + 1, 0 for an empty slot
U64 g_keyOf[KEY_SLOTS];

void ClearKeySlots() {
  for (int& slot : g_keySlot) slot = 0;
}

int SlotOf(U64 key) { return int((key * 0x9E3779B97F4A7C15ULL) >> 51) & (KEY_SLOTS - 1); }

void AddKey(U64 key, int table) {
  for (int i = SlotOf(key);; i = (i + 1) & (KEY_SLOTS - 1)) {
    if (g_keySlot[i] && g_keyOf[i] == key) return;
    if (!g_keySlot[i]) {
      g_keySlot[i] = table + 1;
      g_keyOf[i] = key;
      return;
    }
  }
}

// Bounded reading of a mapped file: a read past the end marks the reader
// bad and gives 0.
struct FileReader {
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos;
  bool m_bad;

  bool Has(size_t n) const { return !m_bad && m_pos <= m_size && n <= m_size - m_pos; }
  int Byte() {
    if (!Has(1)) {
      m_bad = true;
      return 0;
    }
    return m_data[m_pos++];
  }
  int Word() {
    const int lo = Byte();
    return lo | (Byte() << 8);
  }
  uint32_t Dword() {
    const uint32_t lo = uint32_t(Word());
    return lo | (uint32_t(Word()) << 16);
  }
  void Skip(uint64_t n) {
    if (!Has(0) || n > m_size - m_pos)
      m_bad = true;
    else
      m_pos += size_t(n);
  }
  void AlignTo(size_t n) { Skip((n - m_pos % n) % n); }
};

// The material of a name such as "KQvKR": piece counts by piece code, with
// the first side white. False for anything else.
bool ParseTableName(const char* name, int32_t* counts, int& pieces) {
  static const char LETTERS[] = "PNBRQK";
  for (int p = 0; p < 14; ++p) counts[p] = 0;
  pieces = 0;
  int side = 0;
  const char* c = name;
  if (*c != 'K') return false;
  for (; *c; ++c) {
    if (*c == 'v') {
      if (side == 1 || c[1] != 'K') return false;
      side = 1;
      continue;
    }
    const char* at = strchr(LETTERS, *c);
    if (!at || !*at) return false;
    counts[2 * (int(at - LETTERS) + 1) + side] += 1;
    pieces += 1;
  }
  return side == 1 && counts[WKING] == 1 && counts[BKING] == 1 && pieces <= TB_MAX_PIECES;
}

void SetUpTable(SyzygyTable& t, const char* name, const int32_t* counts, int pieces) {
  snprintf(t.m_name, sizeof t.m_name, "%s", name);
  int32_t swapped[14];
  for (int p = 0; p < 14; ++p) swapped[p] = counts[p ^ 1];
  t.m_key = MaterialKeyOfCounts(counts);
  t.m_key2 = MaterialKeyOfCounts(swapped);
  t.m_pieceCount = pieces;
  t.m_hasPawns = counts[WPAWN] + counts[BPAWN] > 0;
  t.m_hasUniquePieces = false;
  for (int p = WPAWN; p < WKING; ++p)
    if (counts[p] == 1) t.m_hasUniquePieces = true;
  // The leading colour: the side with fewer pawns, white on a tie, the
  // side with pawns when only one has them.
  const bool whiteLeads = !counts[BPAWN] || (counts[WPAWN] && counts[BPAWN] >= counts[WPAWN]);
  t.m_pawnCount[0] = whiteLeads ? counts[WPAWN] : counts[BPAWN];
  t.m_pawnCount[1] = whiteLeads ? counts[BPAWN] : counts[WPAWN];
}

// Whether a part's pieces are those of the table: the material of the name
// (first side white), leading pawns first.
bool PiecesMatch(const SyzygyTable& t, const TablePart& part, const int32_t* counts) {
  int32_t seen[16] = {};
  for (int k = 0; k < t.m_pieceCount; ++k) {
    const int code = part.m_pieces[k];
    const int kind = code & 7;
    if (kind < 1 || kind > 6) return false;
    seen[2 * kind + (code >> 3)] += 1;
  }
  for (int p = WPAWN; p <= BKING; ++p)
    if (seen[p] != counts[p]) return false;
  if (t.m_hasPawns) {
    // The leading pawns first, then the other side's pawns.
    const int code = part.m_pieces[0];
    if ((code & 7) != 1) return false;
    if (seen[WPAWN | (code >> 3)] != t.m_pawnCount[0]) return false;
    const int pawns = t.m_pawnCount[0] + t.m_pawnCount[1];
    for (int k = 0; k < pawns; ++k)
      if (part.m_pieces[k] != (k < t.m_pawnCount[0] ? code : code ^ 8)) return false;
  }
  return true;
}

// Groups of the part's pieces and the factor of each in the index, in the
// order the file gives. False for an order that cannot be.
bool SetGroups(const SyzygyTable& t, TablePart& part, const int order[2], int file) {
  int n = 0;
  int firstLength = t.m_hasPawns ? 0 : t.m_hasUniquePieces ? 3 : 2;
  part.m_groupLength[0] = 1;
  for (int i = 1; i < t.m_pieceCount; ++i) {
    if (--firstLength > 0 || part.m_pieces[i] == part.m_pieces[i - 1])
      part.m_groupLength[n] += 1;
    else
      part.m_groupLength[++n] = 1;
  }
  part.m_groupLength[++n] = 0;

  const bool bothPawns = t.m_hasPawns && t.m_pawnCount[1] > 0;
  if (t.m_hasPawns && part.m_groupLength[0] != t.m_pawnCount[0]) return false;
  if (bothPawns && part.m_groupLength[1] != t.m_pawnCount[1]) return false;
  if (order[0] >= n || (bothPawns && (order[1] >= n || order[1] == order[0]))) return false;

  int next = bothPawns ? 2 : 1;
  int freeSquares = 64 - part.m_groupLength[0] - (bothPawns ? part.m_groupLength[1] : 0);
  uint64_t idx = 1;
  for (int k = 0; k < n; ++k) {
    if (k == order[0]) {
      part.m_groupFactor[0] = idx;
      idx *= t.m_hasPawns          ? g_tbLeadPawnsSize[part.m_groupLength[0]][file]
             : t.m_hasUniquePieces ? 31332
                                   : 462;
    } else if (bothPawns && k == order[1]) {
      part.m_groupFactor[1] = idx;
      idx *= g_tbBinomial[part.m_groupLength[1]][48 - part.m_groupLength[0]];
    } else {
      if (next >= n) return false;
      part.m_groupFactor[next] = idx;
      idx *= g_tbBinomial[part.m_groupLength[next]][freeSquares];
      freeSquares -= part.m_groupLength[next++];
    }
  }
  if (next != n) return false;
  part.m_groupFactor[n] = idx;
  part.m_size = idx;
  return true;
}

// Values per symbol, from the pair tree: a leaf stands for one value, a
// pair for the values of both halves. False for a tree that refers past its
// symbols.
bool SetSymbolLength(FileReader& r, TablePart& part, int symbol, uint8_t* visited) {
  visited[symbol] = 1;
  const uint8_t* lr = r.m_data + part.m_symbolTree + 3 * size_t(symbol);
  const int right = (lr[2] << 4) | (lr[1] >> 4);
  if (right == 0xFFF) {
    part.m_symbolLength[symbol] = 0;
    return true;
  }
  const int left = ((lr[1] & 0xF) << 8) | lr[0];
  const int count = part.m_symbolCount;
  if (left >= count || right >= count) return false;
  if (!visited[left] && !SetSymbolLength(r, part, left, visited)) return false;
  if (!visited[right] && !SetSymbolLength(r, part, right, visited)) return false;
  part.m_symbolLength[symbol] = uint8_t(part.m_symbolLength[left] + part.m_symbolLength[right] + 1);
  return true;
}

// What reading a part's parameters found.
enum PartRead { PART_GOOD, PART_CORRUPT, PART_NO_MEMORY };

// The Huffman and block parameters of one part.
PartRead SetSizes(FileReader& r, TablePart& part) {
  part.m_flags = uint8_t(r.Byte());
  if (part.m_flags & TB_FLAG_SINGLE_VALUE) {
    part.m_minCodeLength = r.Byte();
    return r.m_bad ? PART_CORRUPT : PART_GOOD;
  }
  const int blockShift = r.Byte();
  const int spanShift = r.Byte();
  if (blockShift > 30 || spanShift > 30 || spanShift == 0) return PART_CORRUPT;
  part.m_blockSize = uint64_t(1) << blockShift;
  part.m_span = uint64_t(1) << spanShift;
  part.m_sparseCount = (part.m_size + part.m_span - 1) / part.m_span;
  const int padding = r.Byte();
  part.m_blockCount = r.Dword();
  part.m_blockLengthCount = part.m_blockCount + padding;
  part.m_maxCodeLength = r.Byte();
  part.m_minCodeLength = r.Byte();
  if (r.m_bad || part.m_minCodeLength < 1 || part.m_maxCodeLength > TB_MAX_CODE_LENGTH ||
      part.m_minCodeLength > part.m_maxCodeLength)
    return PART_CORRUPT;

  // Canonical Huffman codes: the longer codes have the lower values. The
  // base of each length, left-aligned in 64 bits, is the lowest code of
  // that length, so a code's length is the first base it is not below.
  const int lengths = part.m_maxCodeLength - part.m_minCodeLength + 1;
  part.m_lowestSymbol = r.m_pos;
  r.Skip(2 * uint64_t(lengths));
  if (r.m_bad) return PART_CORRUPT;
  const uint8_t* lowest = r.m_data + part.m_lowestSymbol;
  part.m_base[lengths - 1] = 0;
  for (int i = lengths - 2; i >= 0; --i) {
    const uint64_t here = lowest[2 * i] | (lowest[2 * i + 1] << 8);
    const uint64_t above = lowest[2 * i + 2] | (lowest[2 * i + 3] << 8);
    part.m_base[i] = (part.m_base[i + 1] + here - above) / 2;
  }
  for (int i = 0; i < lengths; ++i) part.m_base[i] <<= 64 - i - part.m_minCodeLength;

  const int symbols = r.Word();
  if (r.m_bad || symbols > TB_MAX_SYMBOLS) return PART_CORRUPT;
  part.m_symbolTree = r.m_pos;
  r.Skip(3 * uint64_t(symbols) + (symbols & 1));
  if (r.m_bad) return PART_CORRUPT;
  part.m_symbolLength.reset(new (std::nothrow) uint8_t[size_t(symbols) + 1]());
  if (!part.m_symbolLength) return PART_NO_MEMORY;
  part.m_symbolCount = symbols;
  static uint8_t visited[TB_MAX_SYMBOLS];  // static: loading runs on one thread
  memset(visited, 0, sizeof visited);
  for (int s = 0; s < symbols; ++s)
    if (!visited[s] && !SetSymbolLength(r, part, s, visited)) return PART_CORRUPT;
  return PART_GOOD;
}

// The value maps of a DTZ file, for each leading file that has them.
void SetDtzMaps(FileReader& r, SyzygyTable& t, int files) {
  for (int f = 0; f < files; ++f) {
    TablePart& part = t.m_dtz[f];
    if (!(part.m_flags & TB_FLAG_MAPPED)) continue;
    const bool wide = part.m_flags & TB_FLAG_WIDE;
    if (wide) r.AlignTo(2);
    for (int i = 0; i < 4; ++i) {
      const int length = wide ? r.Word() : r.Byte();
      part.m_mapStart[i] = r.m_pos;
      part.m_mapLength[i] = length;
      r.Skip(uint64_t(length) * (wide ? 2 : 1));
    }
  }
  r.AlignTo(2);
}

// Reads and checks the header of a mapped file of table t. Returns nullptr
// when it is good, else what is wrong with it.
const char* ReadHeader(SyzygyTable& t, const MappedFile& file, bool dtz, const int32_t* counts) {
  if (file.m_size < 64 || file.m_size % 64 != 16) return "wrong size";
  if (memcmp(file.m_data, dtz ? DTZ_MAGIC : WDL_MAGIC, 4) != 0) return "bad magic";
  FileReader r = {file.m_data, file.m_size, 4, false};
  const int flags = r.Byte();
  const bool twoSided = !dtz && t.m_key != t.m_key2;
  if (bool(flags & 2) != t.m_hasPawns) return "pieces of another table";
  if (!dtz && bool(flags & 1) != twoSided) return "pieces of another table";

  const int sides = twoSided ? 2 : 1;
  const int files = t.m_hasPawns ? 4 : 1;
  const bool bothPawns = t.m_hasPawns && t.m_pawnCount[1] > 0;
  for (int f = 0; f < files; ++f) {
    TablePart* parts[2] = {dtz ? &t.m_dtz[f] : &t.m_wdl[f][0], dtz ? nullptr : &t.m_wdl[f][1]};
    for (int i = 0; i < sides; ++i) *parts[i] = TablePart();
    const int first = r.Byte();
    const int second = bothPawns ? r.Byte() : 0xFF;
    const int order[2][2] = {{first & 0xF, bothPawns ? second & 0xF : 0xF},
                             {first >> 4, bothPawns ? second >> 4 : 0xF}};
    for (int k = 0; k < t.m_pieceCount; ++k) {
      const int b = r.Byte();
      for (int i = 0; i < sides; ++i) parts[i]->m_pieces[k] = uint8_t(i ? b >> 4 : b & 0xF);
    }
    if (r.m_bad) return "truncated header";
    for (int i = 0; i < sides; ++i) {
      if (!PiecesMatch(t, *parts[i], counts)) return "pieces of another table";
      if (!SetGroups(t, *parts[i], order[i], f)) return "corrupt header";
    }
  }
  r.AlignTo(2);

  auto part = [&](int f, int i) -> TablePart& { return dtz ? t.m_dtz[f] : t.m_wdl[f][i]; };
  for (int f = 0; f < files; ++f)
    for (int i = 0; i < sides; ++i) {
      const PartRead read = SetSizes(r, part(f, i));
      if (read == PART_NO_MEMORY) return "no memory";
      if (read == PART_CORRUPT) return "corrupt header";
    }
  if (dtz) SetDtzMaps(r, t, files);
  for (int f = 0; f < files; ++f)
    for (int i = 0; i < sides; ++i) {
      TablePart& p = part(f, i);
      if (p.m_flags & TB_FLAG_SINGLE_VALUE) continue;
      p.m_sparseIndex = r.m_pos;
      r.Skip(6 * p.m_sparseCount);
    }
  for (int f = 0; f < files; ++f)
    for (int i = 0; i < sides; ++i) {
      TablePart& p = part(f, i);
      if (p.m_flags & TB_FLAG_SINGLE_VALUE) continue;
      p.m_blockLengths = r.m_pos;
      r.Skip(2 * p.m_blockLengthCount);
    }
  for (int f = 0; f < files; ++f)
    for (int i = 0; i < sides; ++i) {
      TablePart& p = part(f, i);
      r.AlignTo(64);
      p.m_data = r.m_pos;
      if (p.m_blockCount > (uint64_t(1) << 40)) return "corrupt header";
      r.Skip(p.m_blockCount * p.m_blockSize);
    }
  if (r.m_bad) return "truncated";
  return nullptr;
}

void UnmapFile(MappedFile& file) {
  if (file.m_data) UnmapFileView(file.m_data, file.m_size);
  file = MappedFile();
}

// Maps a whole file read-only. Returns nullptr or what went wrong.
const char* MapFile(const char* path, MappedFile& file) {
  const int fd = OpenForReading(path);
  if (fd < 0) return "cannot be opened";
  FileStatus status;
  if (!StatusOfOpenFile(fd, status) || status.m_kind != FILE_REGULAR) {
    close(fd);
    return "cannot be read";
  }
  if (status.m_size < 64 || status.m_size % 64 != 16 || status.m_size > uint64_t(SIZE_MAX)) {
    close(fd);
    return "wrong size";
  }
  const void* data = MapFileForReading(fd, size_t(status.m_size));
  close(fd);
  if (!data) return "cannot be mapped";
  file.m_data = static_cast<const uint8_t*>(data);
  file.m_size = size_t(status.m_size);
  return nullptr;
}

// The table of a name, made when it is new; nullptr with the reason when it
// cannot be made.
SyzygyTable* TableNamed(const char* name, const int32_t* counts, int pieces, const char*& why) {
  const U64 key = MaterialKeyOfCounts(counts);
  for (int i = 0; i < g_tableCount; ++i)
    if (g_tables[i]->m_key == key && strcmp(g_tables[i]->m_name, name) == 0) return g_tables[i];
  why = "too many tables";
  if (g_tableCount >= MAX_TABLES) return nullptr;
  why = "no memory";
  if (!RoomForTable()) return nullptr;
  SyzygyTable* t = new (std::nothrow) SyzygyTable();
  if (!t) return nullptr;
  SetUpTable(*t, name, counts, pieces);
  g_tables[g_tableCount++] = t;
  return t;
}

void FreeTable(SyzygyTable* t) {
  UnmapFile(t->m_wdlFile);
  UnmapFile(t->m_dtzFile);
  delete t;
}

// The longest folder name and path of a table file taken; longer ones are
// reported as missing.
const size_t PATH_BYTES = 4096;

// One folder being loaded: what its listing has found so far, and room for
// a file's path and a line (kept off the stack, which may have no room to
// grow when memory has run out).
struct FolderLoad {
  char m_folder[PATH_BYTES];
  int m_found;  // files named like a table
  TableMessage m_message;
  void* m_context;
  char m_path[PATH_BYTES + 32];
  char m_line[PATH_BYTES + 128];
};

void Say(FolderLoad& load, const char* format, const char* a, const char* b) {
  snprintf(load.m_line, sizeof load.m_line, format, a, b);
  if (load.m_message) load.m_message(load.m_context, load.m_line);
}

// A name of the folder's listing: a table file is mapped and its header
// read, unless an earlier folder gave the table that file.
void LoadListedFile(void* context, const char* name) {
  FolderLoad& load = *static_cast<FolderLoad*>(context);
  const size_t length = strlen(name);
  if (length < 6 || length > 20) return;
  const bool dtz = strcmp(name + length - 5, ".rtbz") == 0;
  if (!dtz && strcmp(name + length - 5, ".rtbw") != 0) return;
  char base[24];
  memcpy(base, name, length - 5);
  base[length - 5] = 0;
  int32_t counts[14];
  int pieces;
  if (!ParseTableName(base, counts, pieces)) return;
  load.m_found += 1;
  if (pieces < 3) return;
  char* path = load.m_path;
  snprintf(path, sizeof load.m_path, "%s/%s", load.m_folder, name);
  const char* why = "";
  SyzygyTable* t = TableNamed(base, counts, pieces, why);
  if (!t) {
    Say(load, "syzygy: %s skipped: %s", path, why);
    return;
  }
  if (dtz ? t->m_hasDtz : t->m_hasWdl) return;  // the first folder that has it wins
  MappedFile& file = dtz ? t->m_dtzFile : t->m_wdlFile;
  const char* error = MapFile(path, file);
  if (!error) error = ReadHeader(*t, file, dtz, counts);
  if (error) {
    UnmapFile(file);
    Say(load, "syzygy: %s skipped: %s", path, error);
    return;
  }
  (dtz ? t->m_hasDtz : t->m_hasWdl) = true;
}

}  // namespace

const SyzygyTable* FindTable(U64 key) {
  for (int i = SlotOf(key);; i = (i + 1) & (KEY_SLOTS - 1)) {
    if (!g_keySlot[i]) return nullptr;
    if (g_keyOf[i] == key) return g_tables[g_keySlot[i] - 1];
  }
}

void UnloadTables() {
  for (int i = 0; i < g_tableCount; ++i) FreeTable(g_tables[i]);
  std::free(g_tables);
  g_tables = nullptr;
  g_tableCount = 0;
  g_tableCapacity = 0;
  ClearKeySlots();
  g_tbLargest = 0;
}

int LoadTables(const char* paths, TableMessage message, void* context) {
  static bool indexing = false;
  if (!indexing) {
    InitTableIndexing();
    indexing = true;
  }
  UnloadTables();
  if (!paths || !*paths || strcmp(paths, "<empty>") == 0) return 0;

  // static: a folder's record holds a path buffer, large for the stack.
  static FolderLoad load;
  load.m_message = message;
  load.m_context = context;
  FolderList folders = {paths, FolderListSeparator()};
  const char* start;
  size_t length;
  while (NextFolder(folders, start, length)) {
    const int shown = int(length < PATH_BYTES ? length : PATH_BYTES);
    snprintf(load.m_line, sizeof load.m_line, "syzygy: no folder %.*s", shown, start);
    if (length >= PATH_BYTES) {
      if (message) message(context, load.m_line);
      continue;
    }
    memcpy(load.m_folder, start, length);
    load.m_folder[length] = 0;
    load.m_found = 0;
    const FolderListing listing = ListFolder(load.m_folder, LoadListedFile, &load);
    if (listing == FOLDER_MISSING) Say(load, "syzygy: no folder %s%s", load.m_folder, "");
    if (listing == FOLDER_NO_MEMORY)
      Say(load, "syzygy: %s skipped: %s", load.m_folder, "no memory");
    if (listing != FOLDER_LISTED) continue;
    if (load.m_found == 0) Say(load, "syzygy: no tables in %s%s", load.m_folder, "");
  }

  // Tables without a usable WDL file cannot be probed.
  int kept = 0;
  for (int i = 0; i < g_tableCount; ++i) {
    if (g_tables[i]->m_hasWdl)
      g_tables[kept++] = g_tables[i];
    else
      FreeTable(g_tables[i]);
  }
  g_tableCount = kept;
  for (int i = 0; i < g_tableCount; ++i) {
    const SyzygyTable& t = *g_tables[i];
    AddKey(t.m_key, i);
    AddKey(t.m_key2, i);
    if (t.m_pieceCount > g_tbLargest) g_tbLargest = t.m_pieceCount;
  }
  char line[96];
  snprintf(line, sizeof line, "syzygy: %d tables, up to %d pieces", g_tableCount, g_tbLargest);
  if (message) message(context, line);
  return g_tableCount;
}
