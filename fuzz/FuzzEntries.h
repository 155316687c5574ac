#pragma once

// The game's decoders of outside input, one entry per fuzz target. The fuzz
// build (clang, libFuzzer, sanitizers) runs them on generated inputs; the
// normal build's test_fuzz runs them on every committed corpus and regression
// file. An entry returns normally for every input, however bad: refusing
// bad input is the decoders' job, and a crash, a sanitizer report or an
// escaping exception is a finding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace morvessa::fuzz {

using Input = std::span<const std::uint8_t>;

struct Entry {
    std::string_view name;  // the target's name and its folder under fuzz/corpus and fuzz/regressions
    void (*run)(Input input);
};

// The local record: bytes of savedGames.dat -> record -> the models built on it.
void LocalRecord(Input input);
// The cloud text: Base64 -> JSON -> record -> models.
void CloudText(Input input);
// What `save import` reads: the record as JSON.
void RecordJson(Input input);
// The device settings file.
void Settings(Input input);
// The date endpoint's reply, through the server-time service.
void DateReply(Input input);
// A level template: validation only.
void LevelTemplate(Input input);
// A level template: validation, and when it passes, 200 frames of the level
// scene headless with the bot playing.
void LevelPlay(Input input);
// The ball prefab: validation, and when it passes, 200 frames of level 1 (which
// emits balls from it) with the bot playing.
void PrefabPlay(Input input);
// The server: a byte stream of HTTP requests to the API, in process.
void ServerRequests(Input input);

const std::vector<Entry>& Entries();
// nullptr when no entry has that name.
const Entry* FindEntry(std::string_view name);

}  // namespace morvessa::fuzz
