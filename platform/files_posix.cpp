// File status, folder listing and file mapping on POSIX systems.
#include <dirent.h>
#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/files.h"

// Serves the loaders through POSIX calls that keep no state between them: fstat gives kind and
// size, readdir feeds names to a callback, and mmap makes a view that munmap releases by the same
// size.
bool StatusOfOpenFile(int fd, FileStatus& status) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  status.m_kind = S_ISREG(info.st_mode)   ? FILE_REGULAR
                  : S_ISDIR(info.st_mode) ? FILE_FOLDER
                                          : FILE_OTHER;
  status.m_size = status.m_kind == FILE_REGULAR && info.st_size > 0 ? uint64_t(info.st_size) : 0;
  return true;
}

FolderListing ListFolder(const char* folder, void (*visit)(void* context, const char* name),
                         void* context) {
  DIR* dir = opendir(folder);
  // errno is read before another call can change it.
  if (!dir) return errno == ENOMEM ? FOLDER_NO_MEMORY : FOLDER_MISSING;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    // name lies in storage the next readdir may overwrite, so visit must copy what it keeps.
    visit(context, name);
  }
  closedir(dir);
  return FOLDER_LISTED;
}

const void* MapFileForReading(int fd, size_t size) {
  if (size == 0) return nullptr;
  void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers.
  if (data == MAP_FAILED) return nullptr;
  madvise(data, size, MADV_RANDOM);
  return data;
}

void UnmapFileView(const void* data, size_t size) { munmap(const_cast<void*>(data), size); }

char FolderListSeparator() { return ':'; }
