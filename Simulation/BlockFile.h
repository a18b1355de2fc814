#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// A path that names the same file after the host has changed its working directory.
std::string AbsolutePath(const std::string& Path);

/// Reads the records of a binary file through one block of memory. The file ends where it ended when this
/// object was made.
///
/// While the process has descriptors to spare, it keeps the file open for its life, so a file that is
/// replaced meanwhile is read whole as it was. Beyond that it holds a descriptor only while it fetches a
/// block, so any number of files can be read side by side; such a file, once it can no longer be read or has
/// been replaced, fails the check "!!File" rather than passing for a shorter one.
class CBlockFile {
public:
  static constexpr std::size_t DefaultBlockSize = std::size_t{64} << 10;

  /// A block size that keeps the memory of so many files together modest.
  static std::size_t BlockSizeAmong(std::size_t NumFiles);

  /// A file that is missing, unreadable or not a regular file is no error: it is not open, and empty.
  explicit CBlockFile(const std::string& Path, std::size_t BlockSize = DefaultBlockSize);

  bool IsOpen() const { return bOpen; }
  std::int64_t Size() const { return FileSize; }

  /// Nothing can be read from an offset outside the file, until the next `Seek`.
  void Seek(std::int64_t Offset);

  /// Reads the next record; false when no whole record is left.
  template <class TRecord>
  bool Read(TRecord& Record) {
    static_assert(std::is_trivially_copyable_v<TRecord>);
    if (Block.size() - Cursor < sizeof Record && !Refill(sizeof Record)) return false;
    std::memcpy(&Record, Block.data() + Cursor, sizeof Record);
    Cursor += sizeof Record;
    return true;
  }

  /// Has the processor begin to fetch what `Read` needs next.
  void Prefetch() const { __builtin_prefetch(Block.data() + Cursor); }

  /// Reads one record at any offset, without fetching a block or moving the place of `Read`.
  template <class TRecord>
  bool ReadAt(std::int64_t Offset, TRecord& Record) const {
    static_assert(std::is_trivially_copyable_v<TRecord>);
    return Fetch(Offset, &Record, sizeof Record) == sizeof Record;
  }

private:
  /// A descriptor that closes with its owner; -1 for none.
  class CHeldDescriptor {
  public:
    CHeldDescriptor() = default;
    explicit CHeldDescriptor(int Number) : Number(Number) {}
    CHeldDescriptor(CHeldDescriptor&& Other) noexcept : Number(std::exchange(Other.Number, -1)) {}
    CHeldDescriptor& operator=(CHeldDescriptor&& Other) noexcept {
      std::swap(Number, Other.Number);
      return *this;
    }
    ~CHeldDescriptor();

    int Number = -1;
  };

  bool Refill(std::size_t NumNeeded);
  std::size_t Fetch(std::int64_t Offset, void* pBytes, std::size_t NumBytes) const;

  std::string Path;  ///< absolute, since the host may change its working directory
  std::size_t BlockSize;
  bool bOpen = false;
  std::uint64_t Inode = 0;
  std::int64_t FileSize = 0;
  CHeldDescriptor Held;

  std::vector<char> Block;
  std::int64_t BlockOffset = 0;  ///< of `Block` in the file
  std::size_t Cursor = 0;        ///< of the next record in `Block`
};
