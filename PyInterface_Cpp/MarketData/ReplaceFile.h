#pragma once

#include <cstddef>
#include <span>
#include <string>

/// Gives the file this content in one step: whatever fails, even the process, the path holds either the old
/// content or the new. A link is followed and the permissions are kept. Throws a `std::runtime_error` that
/// names the path and the reason.
void ReplaceFile(const std::string& Path, std::span<const std::byte> Content);
