// File status, folder listing and file mapping on Windows.
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"

// Serves the loaders through the C runtime and the Win32 API: status comes from the descriptor,
// folder names from a wildcard search passed to a callback, and file views from a mapping object
// made on the descriptor's own handle. Nothing is kept between calls.
bool StatusOfOpenFile(int fd, FileStatus& status) {
  struct _stat64 info;
  if (_fstat64(fd, &info) != 0) return false;
  status.m_kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? FILE_REGULAR
                  : (info.st_mode & _S_IFMT) == _S_IFDIR ? FILE_FOLDER
                                                         : FILE_OTHER;
  status.m_size = status.m_kind == FILE_REGULAR && info.st_size > 0 ? uint64_t(info.st_size) : 0;
  return true;
}

FolderListing ListFolder(const char* folder, void (*visit)(void* context, const char* name),
                         void* context) {
  // Every name in the folder: the folder, a separator unless it ends in one,
  // and "*".
  char pattern[MAX_PATH + 8];
  const size_t length = strlen(folder);
  // The longest folder, 260 characters, plus a backslash, "*" and the closing zero takes 263 of
  // the 268 bytes, so the pattern is never cut short.
  if (length == 0 || length > MAX_PATH) return FOLDER_MISSING;
  const char last = folder[length - 1];
  // A closing colon counts too: "C:" becomes "C:*", the drive's current folder, where "C:\*" would
  // list its root.
  const bool separated = last == '\\' || last == '/' || last == ':';
  snprintf(pattern, sizeof pattern, "%s%s*", folder, separated ? "" : "\\");
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) {
    // Read before GetFileAttributesA, which can replace the error code.
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) return FOLDER_NO_MEMORY;
    // An empty folder (a drive's root has no "." to find) is still a folder.
    const DWORD attributes = GetFileAttributesA(folder);
    const bool isFolder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return isFolder ? FOLDER_LISTED : FOLDER_MISSING;
  }
  do {
    const char* name = found.cFileName;
    // In a do-while, continue goes to the condition, so the search still advances.
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    visit(context, name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return FOLDER_LISTED;
}

const void* MapFileForReading(int fd, size_t size) {
  if (size == 0) return nullptr;
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // The zero sizes make the mapping as long as the file; a larger size fails in MapViewOfFile,
  // giving nullptr.
  const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  const void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  CloseHandle(mapping);  // the view keeps the mapping
  return data;
}

void UnmapFileView(const void* data, size_t) { UnmapViewOfFile(data); }

char FolderListSeparator() { return ';'; }
