/*
 * Keeps what a run has read, so that facts sharing a source share its reading. The display's own
 * sources ask fresh() whether to read again, while settings, folders and made texts stay as first
 * obtained. Kernel files go through one cache that also remembers the limit of each reading.
 * Returned references point into the Context: they must not outlive it, and a later re-reading
 * changes what they show.
 */
#include "facts/context.h"

#include "facts/distro.h"
#include "facts/fields.h"
#include "sys/config.h"
#include "sys/spawn.h"
#include "sys/text.h"

namespace facts {

Context::Context(Reads reads) : reads_(reads) {
  // The lambda holds this, so a copied Context would read through the first one's cache. Existence
  // and file system lookups are not cached.
  files_.read = [this](const std::string& path, size_t limit) { return readCached(path, limit); };
  files_.exists = systemFiles().exists;
  files_.fileSystem = systemFiles().fileSystem;
}

std::optional<std::string> Context::readCached(const std::string& path, size_t limit, bool oneCall) {
  auto it = fileCache_.find(path);
  if (it != fileCache_.end()) {
    // With a limit of 4096, a kept text of 3000 bytes is whole and answers any limit, while one of
    // 4096 may be cut and is read again for a larger limit. A failed read is kept too and not
    // retried.
    const CachedFile& f = it->second;
    // A text shorter than the limit it was read with is the whole file.
    if (limit <= f.limit || !f.text || f.text->size() < f.limit) {
      if (!f.text || f.text->size() <= limit) return f.text;
      return f.text->substr(0, limit);
    }
  }
  // Text and limit are replaced together, since the test above compares one with the other.
  CachedFile& f = fileCache_[path];
  f.text = oneCall ? sys::readInOneCall(path, limit) : sys::readKernelFile(path, limit);
  f.limit = limit;
  return f.text;
}

std::optional<std::string> Context::firstLine(const std::string& path) {
  std::optional<std::string> text = readCached(path, kKernelFileLimit);
  if (!text) return std::nullopt;
  return std::string(facts::firstLine(*text));
}

std::optional<std::string> Context::firstLineInOneCall(const std::string& path, size_t limit) {
  std::optional<std::string> text = readCached(path, limit, true);
  if (!text) return std::nullopt;
  return std::string(facts::firstLine(*text));
}

const std::vector<sys::DirEntry>& Context::folder(const std::string& path, size_t limit) {
  auto it = folders_.find(path);
  // The limit counts only for the first listing of a path; a later call with another limit gets
  // that same listing.
  if (it == folders_.end()) it = folders_.emplace(path, sys::listFolder(path, limit)).first;
  return it->second;
}

const sys::ReadResult& Context::osRelease() {
  if (fresh(osRelease_.has_value())) osRelease_ = sys::readFile(kOsRelease);
  return *osRelease_;
}

const Meminfo& Context::meminfo() {
  if (fresh(meminfo_.has_value())) meminfo_ = readMeminfo();
  return *meminfo_;
}

const std::string& Context::uptime() {
  if (fresh(uptime_.has_value())) uptime_ = sys::readFileOrEmpty("/proc/uptime");
  return *uptime_;
}

namespace {

std::vector<const char*> commandLine(Program program) {
  switch (program) {
    case Program::whoami:
      return {"whoami"};
    case Program::unameNode:
      return {"uname", "-n"};
    case Program::lspci:
      break;
  }
  return {"lspci", "-v"};
}

// whoami and uname -n answer in one line: their line feeds go.
std::string answer(Program program, std::string output) {
  if (program == Program::lspci) return output;
  return sys::withoutLineFeeds(output);
}

}  // namespace

const std::string& Context::output(Program program) {
  auto out = outputs_.find(program);
  // Under Reads::atEveryUse even a text given by setOutput is replaced here, so starting the
  // programs ahead helps only with Reads::onceEach.
  if (fresh(out != outputs_.end()))
    out = outputs_.insert_or_assign(program, answer(program, sys::captureOutput(commandLine(program)))).first;
  return out->second;
}

void Context::runProgramsTogether() {
  // lspci first: it takes the longest.
  constexpr Program kOrder[] = {Program::lspci, Program::whoami, Program::unameNode};
  std::vector<std::vector<const char*>> argvs;
  for (Program p : kOrder) argvs.push_back(commandLine(p));
  std::vector<std::string> outputs = sys::captureOutputs(argvs);
  // Outputs are matched to programs by position, so kOrder and argvs must keep the same order.
  for (size_t i = 0; i < outputs.size(); ++i) setOutput(kOrder[i], answer(kOrder[i], std::move(outputs[i])));
}

void Context::setOutput(Program program, std::string text) { outputs_.insert_or_assign(program, std::move(text)); }

const X11Session& Context::x11() {
  if (!x11_) x11_ = readX11Session();
  return *x11_;
}

const Appearance& Context::appearance() {
  if (!appearance_) appearance_ = readAppearance(*this);
  return *appearance_;
}

GnomeSettings& Context::gnomeSettings() {
  if (!gnomeSettings_) gnomeSettings_ = GnomeSettings::read();
  return *gnomeSettings_;
}

const GnomeInterface& Context::gnome() {
  if (!gnome_) {
    // Outside a GNOME session its schemas' defaults are not what the desktop shows.
    bool session = false;
    // The variable is a colon-separated list: "ubuntu:GNOME" counts as a GNOME session.
    sys::forEachSplit(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), ':',
                      [&](std::string_view d) { session = session || d == "GNOME"; });
    gnome_ = readGnomeInterface(gnomeSettings(), session);
  }
  return *gnome_;
}

const std::string& Context::once(std::string_view name, std::string (*make)(Context&)) {
  auto found = made_.find(name);
  // The text is stored after make returns, so a make that asks for its own name would recurse
  // without end. A name already present ignores make.
  if (found == made_.end()) found = made_.emplace(std::string(name), make(*this)).first;
  return found->second;
}

std::optional<uint64_t> Context::packageCount(const PackageManager& manager) {
  // The key is a view, so the keyword's characters must outlive this map. An unknown count is kept
  // like a known one.
  auto [it, inserted] = packageCounts_.try_emplace(manager.keyword);
  if (inserted) it->second = manager.count(manager.database);
  return it->second;
}

PackageCounts Context::packageCounts() {
  PackageCounts counts;
  for (const PackageManager& m : packageManagers()) {
    const std::optional<uint64_t> n = packageCount(m);
    counts.managers.push_back({m.name, n});
    // An unknown count stays listed but adds 0: 1200, nothing and 15 total 1215.
    counts.total += n.value_or(0);
  }
  return counts;
}

const OsReleaseValue& Context::pictureDistro(const std::optional<std::string>& forced) {
  // Only the first call's forced value matters; later calls get the kept id whatever they pass.
  if (!pictureDistro_) pictureDistro_ = forced ? OsReleaseValue{*forced, {}} : GetDistroVariable(*this, "ID");
  return *pictureDistro_;
}

}  // namespace facts
