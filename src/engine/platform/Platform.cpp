/*
 * Joins relative names onto the data or asset folder after a check on the text alone; the disk is
 * not consulted, so symlinks are not resolved.
 */
#include "engine/platform/Platform.h"

namespace engine {

bool IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // With <=, a trailing slash gives an empty last part and is refused: for "a/" start becomes 2,
    // equal to the size, and part is empty.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Platform::DataPath(std::string_view name) const {
    if (!IsSafeRelativePath(name)) return std::nullopt;
    return dataDir() / std::filesystem::path(name);
}

std::optional<std::filesystem::path> Platform::AssetPath(std::string_view name) const {
    if (!IsSafeRelativePath(name)) return std::nullopt;
    return assetDir() / std::filesystem::path(name);
}

}  // namespace engine
