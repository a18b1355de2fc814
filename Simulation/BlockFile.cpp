#include "Simulation/BlockFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

#include "Simulation/Check.h"

namespace {

/// A regular file, open for the length of a scope.
class CDescriptor {
public:
  // Opening a named pipe would wait for a writer without O_NONBLOCK.
  explicit CDescriptor(const std::string& Path)
      : Number(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    // A process that is out of descriptors has learnt nothing about the file, and must not take it for
    // missing.
    CHECK_INPUT(Number >= 0 || (errno != EMFILE && errno != ENFILE), "!!File");
    bOpen = Number >= 0 && fstat(Number, &Status) == 0 && S_ISREG(Status.st_mode);
  }
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;
  ~CDescriptor() {
    if (Number >= 0) close(Number);
  }

  /// Hands the descriptor over to the caller, who closes it.
  int Release() { return std::exchange(Number, -1); }

  int Number;
  bool bOpen;
  struct stat Status = {};
};

/// Whether a file may stay open. Descriptors are numbered from the lowest free one, so those below half the
/// limit leave the other half to the host and to the files that are opened per block.
bool IsSpare(int Number) {
  rlimit Limit{};
  if (getrlimit(RLIMIT_NOFILE, &Limit) != 0) return false;
  return Limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(Number) < Limit.rlim_cur / 2;
}

}  // namespace

std::string AbsolutePath(const std::string& Path) {
  std::error_code Error;
  const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
  return Error ? Path : Absolute.string();
}

std::size_t CBlockFile::BlockSizeAmong(std::size_t NumFiles) {
  constexpr std::size_t Budget = std::size_t{16} << 20, MinBlockSize = 4096;
  return std::clamp(Budget / std::max<std::size_t>(NumFiles, 1), MinBlockSize, DefaultBlockSize);
}

CBlockFile::CHeldDescriptor::~CHeldDescriptor() {
  if (Number >= 0) close(Number);
}

CBlockFile::CBlockFile(const std::string& Path, std::size_t BlockSize)
    : Path(AbsolutePath(Path)), BlockSize(BlockSize) {
  CDescriptor File(Path);
  if (!File.bOpen) return;
  bOpen = true;
  Inode = File.Status.st_ino;
  FileSize = File.Status.st_size;
  if (IsSpare(File.Number)) Held = CHeldDescriptor(File.Release());
}

void CBlockFile::Seek(std::int64_t Offset) {
  if (Offset < 0 || Offset > FileSize) Offset = FileSize;
  if (Offset < BlockOffset || Offset > BlockOffset + std::ssize(Block)) {
    Block.clear();
    BlockOffset = Offset;
  }
  Cursor = Offset - BlockOffset;
}

bool CBlockFile::Refill(std::size_t NumNeeded) {
  BlockOffset += static_cast<std::int64_t>(Cursor);
  const auto NumLeft = static_cast<std::size_t>(FileSize - BlockOffset);
  // Should the fetch fail, no stale bytes stay behind.
  std::vector<char> Bytes = std::exchange(Block, {});
  Cursor = 0;
  Bytes.resize(std::min(std::max(BlockSize, NumNeeded), NumLeft));
  Bytes.resize(Fetch(BlockOffset, Bytes.data(), Bytes.size()));
  Block = std::move(Bytes);
  return Block.size() >= NumNeeded;
}

std::size_t CBlockFile::Fetch(std::int64_t Offset, void* pBytes, std::size_t NumBytes) const {
  if (Offset < 0 || Offset >= FileSize) return 0;
  NumBytes = std::min(NumBytes, static_cast<std::size_t>(FileSize - Offset));
  std::optional<CDescriptor> Reopened;
  if (Held.Number < 0) {
    Reopened.emplace(Path);
    CHECK_INPUT(Reopened->bOpen && Reopened->Status.st_ino == Inode, "!!File");
  }
  const int Number = Reopened ? Reopened->Number : Held.Number;
  std::size_t NumRead = 0;
  while (NumRead < NumBytes) {
    const ssize_t Count = pread(Number, static_cast<char*>(pBytes) + NumRead, NumBytes - NumRead,
                                Offset + static_cast<std::int64_t>(NumRead));
    if (Count == 0) break;
    CHECK_INPUT(Count > 0 || errno == EINTR, "!!File");
    if (Count > 0) NumRead += Count;
  }
  return NumRead;
}
