// A fresh temporary folder for the files of one test, removed with the files
// named through it; and a file's bytes read whole.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "test_support.h"

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBoardForTests();
    char pattern[] = "/tmp/velta_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    for (const std::string& name : m_files) {
      std::string path = m_dir + "/" + name;
      if (rmdir(path.c_str()) != 0) unlink(path.c_str());
    }
    rmdir(m_dir.c_str());
  }
  // The path of name in the folder (removed at the end of the test).
  std::string Path(const std::string& name) {
    m_files.insert(name);
    return m_dir + "/" + name;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string m_dir;
  std::set<std::string> m_files;
};
