#include "sys/dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "sys/files.h"

namespace sys {

std::vector<DirEntry> listFolder(const std::string& path, size_t limit) {
  std::vector<DirEntry> entries;
  if (limit == 0) return entries;
  int fd = openForReading(path, FileKind::folder);
  if (fd < 0) return entries;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return entries;
  }
  struct Listed {
    std::string name;
    unsigned char type;
  };
  auto byName = [](const Listed& a, const Listed& b) { return a.name < b.name; };
  // The first limit names of the whole folder, whatever order it gives them in: at twice the limit the later
  // half goes, so memory stays bounded.
  std::vector<Listed> listed;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    listed.push_back({std::string(name), e->d_type});
    if (listed.size() == 2 * limit) {
      std::nth_element(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(limit), listed.end(), byName);
      listed.resize(limit);
    }
  }
  std::sort(listed.begin(), listed.end(), byName);
  if (listed.size() > limit) listed.resize(limit);
  entries.reserve(listed.size());
  for (Listed& l : listed) {
    bool isDir = l.type == DT_DIR;
    // Only a link, or a file system that does not say, needs a look at what the entry is.
    if (l.type == DT_LNK || l.type == DT_UNKNOWN) {
      struct stat st {};
      isDir = ::fstatat(fd, l.name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::move(l.name), isDir});
  }
  ::closedir(dir);
  return entries;
}

}  // namespace sys
