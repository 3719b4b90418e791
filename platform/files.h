// Files as the loaders see them: what an open file is, the names in a
// folder, a read-only mapping of a file, and how a list of folders is
// written. One implementation file per system (files_<name>.cpp, chosen by
// the build).
#pragma once

#include <cstddef>
#include <cstdint>

enum FileKind : uint8_t { FILE_REGULAR, FILE_FOLDER, FILE_OTHER };

struct FileStatus {
  FileKind m_kind = FILE_OTHER;
  uint64_t m_size = 0;  // bytes (of a regular file)
};

// The status of the file open as fd; false when the system cannot tell it.
bool StatusOfOpenFile(int fd, FileStatus& status);

// What ListFolder did.
enum FolderListing : uint8_t {
  FOLDER_LISTED,
  FOLDER_MISSING,    // no such folder, not a folder, or not allowed
  FOLDER_NO_MEMORY,  // no memory for the listing
};

// Calls visit(context, name) for every name in folder but "." and "..", in
// the order the system lists them. Unless the folder is listed, visit is not
// called.
FolderListing ListFolder(const char* folder, void (*visit)(void* context, const char* name),
                         void* context);

// The first size bytes of the file open as fd, mapped read-only for random
// access (the file may be closed afterwards); nullptr when it cannot be
// mapped. Released with UnmapFileView.
const void* MapFileForReading(int fd, size_t size);
void UnmapFileView(const void* data, size_t size);

// The character between the folders of a list of them, as the system's own
// search paths write it: ';' on Windows, where a drive letter ends in ':'
// ("C:\tables;D:\more"), ':' elsewhere ("/tables:/more").
char FolderListSeparator();

// A walk over a list of folders: each call of NextFolder gives the next one
// (start and length within the list), passing over empty ones (two
// separators together, or one at an end). False when none is left.
struct FolderList {
  const char* m_next;
  char m_separator;
};

inline bool NextFolder(FolderList& list, const char*& start, size_t& length) {
  if (!list.m_next) return false;
  for (;;) {
    const char* at = list.m_next;
    while (*at && *at != list.m_separator) ++at;
    start = list.m_next;
    length = size_t(at - list.m_next);
    list.m_next = *at ? at + 1 : nullptr;
    if (length > 0) return true;
    if (!list.m_next) return false;
  }
}
