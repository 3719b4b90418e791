// The platform's file calls: lists of folders as each system writes them,
// the names in a folder, what an open file is, and a mapped file's bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "temp_files.h"

namespace {

std::vector<std::string> Folders(const char* list, char separator) {
  std::vector<std::string> folders;
  FolderList walk = {list, separator};
  const char* start;
  size_t length;
  while (NextFolder(walk, start, length)) folders.push_back(std::string(start, length));
  return folders;
}

// Windows writes folders from a drive letter, so there a colon belongs to the
// folder and ';' lies between folders; elsewhere ':' does.
TEST(FolderLists, SplitByEachSystemsRule) {
  typedef std::vector<std::string> Names;
  struct Case {
    const char* list;
    char separator;
    Names folders;
  };
  const Case cases[] = {
      {"C:\\tbtest", ';', {"C:\\tbtest"}},
      {"C:\\tables;D:\\more tables", ';', {"C:\\tables", "D:\\more tables"}},
      {";C:\\a;;\\\\server\\share\\tb;", ';', {"C:\\a", "\\\\server\\share\\tb"}},
      {"/tables/syzygy", ':', {"/tables/syzygy"}},
      {"/a:/b c::/d:", ':', {"/a", "/b c", "/d"}},
      {"C:\\tbtest", ':', {"C", "\\tbtest"}},  // a drive letter means nothing here
      {"/a;/b", ':', {"/a;/b"}},
      {"", ':', {}},
      {";;", ';', {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Folders(c.list, c.separator), c.folders) << c.list << " split at " << c.separator;
#ifdef _WIN32
  EXPECT_EQ(FolderListSeparator(), ';');
#else
  EXPECT_EQ(FolderListSeparator(), ':');
#endif
}

class PlatformFiles : public TempFiles {};

void KeepName(void* context, const char* name) {
  static_cast<std::vector<std::string>*>(context)->push_back(name);
}

TEST_F(PlatformFiles, FolderListingNamesEveryEntryButDotAndDotDot) {
  Write("KQvK.rtbw", "x");
  Write("notes", "");
  mkdir(Path("sub").c_str(), 0700);
  mkdir(Path("empty").c_str(), 0700);
  std::vector<std::string> names;
  ASSERT_EQ(ListFolder(m_dir.c_str(), KeepName, &names), FOLDER_LISTED);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KQvK.rtbw", "empty", "notes", "sub"}));

  names.clear();
  EXPECT_EQ(ListFolder(Path("empty").c_str(), KeepName, &names), FOLDER_LISTED);
  EXPECT_TRUE(names.empty());
  // What cannot be listed says so and lists nothing.
  EXPECT_EQ(ListFolder(Path("missing").c_str(), KeepName, &names), FOLDER_MISSING);
  EXPECT_EQ(ListFolder(Path("notes").c_str(), KeepName, &names), FOLDER_MISSING);
  EXPECT_EQ(ListFolder("", KeepName, &names), FOLDER_MISSING);
  EXPECT_TRUE(names.empty());
}

TEST_F(PlatformFiles, StatusAndMappingOfOpenFiles) {
  std::string bytes(5000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 256);
  const std::string path = Write("data.bin", bytes);
  int fd = OpenForReading(path.c_str());
  ASSERT_GE(fd, 0);
  FileStatus status;
  ASSERT_TRUE(StatusOfOpenFile(fd, status));
  EXPECT_EQ(status.m_kind, FILE_REGULAR);
  EXPECT_EQ(status.m_size, 5000u);
  const void* data = MapFileForReading(fd, size_t(status.m_size));
  close(fd);  // the mapping outlives the descriptor
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(memcmp(data, bytes.data(), bytes.size()), 0);
  UnmapFileView(data, size_t(status.m_size));

  // An empty file has nothing to map.
  fd = OpenForReading(Write("empty.bin", "").c_str());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(StatusOfOpenFile(fd, status));
  EXPECT_EQ(status.m_kind, FILE_REGULAR);
  EXPECT_EQ(status.m_size, 0u);
  EXPECT_EQ(MapFileForReading(fd, 0), nullptr);
  close(fd);

  // A folder and a pipe are no regular files, and have no size.
  fd = open(m_dir.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(StatusOfOpenFile(fd, status));
  EXPECT_EQ(status.m_kind, FILE_FOLDER);
  EXPECT_EQ(status.m_size, 0u);
  close(fd);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_TRUE(StatusOfOpenFile(ends[0], status));
  EXPECT_EQ(status.m_kind, FILE_OTHER);
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(StatusOfOpenFile(ends[0], status));  // closed
}

}  // namespace
