// File status, folder listing and file mapping of the WebAssembly program:
// the browser's file system lists folders as POSIX does but has no mapping,
// so a mapped file is read into memory.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/files.h"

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
  if (!dir) return errno == ENOMEM ? FOLDER_NO_MEMORY : FOLDER_MISSING;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    visit(context, name);
  }
  closedir(dir);
  return FOLDER_LISTED;
}

const void* MapFileForReading(int fd, size_t size) {
  if (size == 0) return nullptr;
  char* data = static_cast<char*>(std::malloc(size));
  if (!data) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, data + done, size - done, off_t(done));
    if (n <= 0) {
      std::free(data);
      return nullptr;
    }
    done += size_t(n);
  }
  return data;
}

void UnmapFileView(const void* data, size_t) { std::free(const_cast<void*>(data)); }

char FolderListSeparator() { return ':'; }
