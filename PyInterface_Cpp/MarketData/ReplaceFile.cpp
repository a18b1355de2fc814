/*
 * Writes the content to a draft in the target's own folder, flushes it to disk and renames it over
 * the target. Until the rename the target is untouched, and a draft that was not published is
 * deleted by its destructor.
 */
#include "PyInterface_Cpp/MarketData/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "Simulation/Print.h"

namespace {

/// A new file beside its target, removed again unless it gets to take the target's place.
class CDraft {
public:
  explicit CDraft(const std::filesystem::path& Target_)
      : Target(Target_),
        Path(Target.parent_path() / Concat('.', std::random_device()(), ".tmp")),
        Descriptor(open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) {
    // A throw from the constructor skips the destructor, so a file that already had this name is
    // not unlinked.
    Require(Descriptor >= 0);
  }
  CDraft(const CDraft&) = delete;
  CDraft& operator=(const CDraft&) = delete;

  ~CDraft() {
    if (Descriptor >= 0) close(Descriptor);
    if (!bPublished) unlink(Path.c_str());
  }

  void Write(std::span<const std::byte> Content) {
    while (!Content.empty()) {
      const ssize_t NumWritten = write(Descriptor, Content.data(), Content.size());
      if (NumWritten < 0 && errno == EINTR) continue;
      Require(NumWritten > 0);
      // `write` may take only part of the content, and the loop goes on with the rest.
      Content = Content.subspan(NumWritten);
    }
  }

  void Publish() {
    if (struct stat Old; stat(Target.c_str(), &Old) == 0) {
      // A rename would also replace a device or a write-protected file.
      errno = EINVAL;
      Require(S_ISREG(Old.st_mode) && access(Target.c_str(), W_OK) == 0);
      fchmod(Descriptor, Old.st_mode & 0777);  // fails harmlessly on file systems without permissions
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    Require(fsync(Descriptor) == 0);
    // The descriptor is cleared first, so the destructor does not close it again even if this
    // close fails.
    Require(close(std::exchange(Descriptor, -1)) == 0);
    Require(std::rename(Path.c_str(), Target.c_str()) == 0);
    bPublished = true;
  }

private:
  void Require(bool bDone) const {
    if (bDone) return;
    // Saved at once, since building the message may change `errno`.
    const int Reason = errno;
    throw std::system_error(Reason, std::generic_category(), "Cannot write " + Target.string());
  }

  std::filesystem::path Target;
  std::filesystem::path Path;
  int Descriptor;
  bool bPublished = false;
};

}  // namespace

void ReplaceFile(const std::string& Path, std::span<const std::byte> Content) {
  std::error_code Missing;
  const auto Resolved = std::filesystem::canonical(Path, Missing);
  CDraft Draft(Missing ? std::filesystem::path(Path) : Resolved);
  Draft.Write(Content);
  Draft.Publish();
}
