#pragma once

// Level templates built from short level descriptions.
//
// A description (tools/levelgen/levels/<name>.json) says what a level is
// made of: the layout of fixed bars, the bed of balls lying on the floor,
// emitters with their deposits, moving structures, goals, horns, rewards.
// The generator turns it into the full template the game loads
// (assets/Prefabs/Levels/<name>.json), with the walls, colors and backdrop of
// the level's world (tools/levelgen/worlds.json). The catalog supplies the
// labels (type, finish, time flag, mode, name), so a template cannot disagree
// with it. The same descriptions always give byte-identical templates.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvessa::levelgen {

using Json = nlohmann::ordered_json;

// One generated template: the file name under the levels folder and its text.
struct GeneratedLevel {
    std::string file;  // "Level_011.json"
    std::string text;
};

// Builds the template of one description. Problems (unknown keys, kinds or
// colors, a level id the catalog lacks) are appended to `errors`, each
// prefixed with `where`; the result is then not to be written.
Json BuildLevel(const Json& desc, const Json& worlds, const std::string& where, std::vector<std::string>& errors);

// The text of a template as it is committed: two-space indents, members in
// the order they were built, a final newline.
std::string Render(const Json& level);

// Every description of `descriptionDir` (sorted by file name) built against the
// themes of `worldsFile`.
std::vector<GeneratedLevel> GenerateAll(const std::filesystem::path& descriptionDir, const std::filesystem::path& worldsFile,
                                        std::vector<std::string>& errors);

// Writes the generated templates into `outDir`, or with `check` only
// compares: each file that differs or is missing is appended to `stale`.
// Returns the number of templates written or compared.
int WriteAll(const std::vector<GeneratedLevel>& levels, const std::filesystem::path& outDir, bool check,
             std::vector<std::string>& stale);

}  // namespace morvessa::levelgen
