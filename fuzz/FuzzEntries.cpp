/*
 * Feeds one input of raw bytes at a time to the code that reads stored records, settings, date
 * replies, level and prefab templates and HTTP requests. Input that a decoder or checker accepts
 * goes further: records through the models and encoders, levels and prefabs into a short headless
 * game. Results are mostly thrown away, since an input fails by crashing or throwing and not by a
 * wrong value. The entries share process-wide state, such as the save manager, the server timer
 * and folders named by process id, so they have to run one after another. A driver finds them by
 * name through the table at the end.
 */
#include "FuzzEntries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Api.h"
#include "GameServer.h"
#include "Storage.h"
#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/RecordJson.h"
#include "app/Scenes.h"
#include "content/GameIdentity.h"
#include "core/Enumerations.h"
#include "core/GlobalState.h"
#include "core/WebRequest.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "meta/EggModel.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/MissionManager.h"
#include "meta/ServerTimer.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "play/level/LevelChecker.h"
#include "play/level/LevelScene.h"
#include "ui/LevelScreen.h"

namespace morvessa::fuzz {

namespace fs = std::filesystem;

namespace {

// A view on the input's own bytes, not a copy: it is valid only as long as the input and has no
// terminating zero.
std::string_view Text(Input input) { return {reinterpret_cast<const char*>(input.data()), input.size()}; }

// Millions of inputs: the log would cost more than the decoding.
void Quiet() {
    // The initializer of a static local runs once, so later calls cost only a check.
    static const bool once = [] {
        engine::LogOptions log;
        log.level = "off";
        log.name = kAppName;
        engine::Log::Setup(log);
        return true;
    }();
    (void)once;
}

// A folder of this process's own, made on first use and removed at exit.
class OwnFolder {
public:
    explicit OwnFolder(const fs::path& parent) : path_(parent / ("morvessa-fuzz-" + std::to_string(::getpid()))) {
        // A process that crashed never ran its destructor, and its id can come round again, so
        // leftovers are cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~OwnFolder() {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Made on the first call, so entries that need no files never touch the disk here.
const fs::path& Scratch() {
    static const OwnFolder folder(fs::temp_directory_path());
    return folder.path();
}

// Replaces the whole file. Opening a symbolic link writes to its target, so a caller must first
// remove any link at this place, as PrefabPlay does.
void WriteBytes(const fs::path& file, Input input) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

// A record as the game uses it after loading: every model built on it and
// read, then written back and encoded in both stored forms.
void UseRecord(const SaveData& record) {
    GameServices services;
    SaveManager::SetDataPath({});  // in memory: nothing is written
    // The manager gets its own copy, so nothing done to it below reaches the caller's record.
    SaveManager::saveData() = std::make_shared<SaveData>(record);
    SaveManager::isLoaded() = true;
    // Many inputs run in one process. The models are reset after the new record is in place and
    // before the first getter, so that they do not answer from an earlier one.
    InventoryModel::Reset();
    LevelModel::Reset();
    MissionManager::Reset();
    EggModel::Reset();

    (void)InventoryModel::GetGold();
    (void)InventoryModel::GetLives();
    (void)InventoryModel::GetLifeCountdownStart().ToString();
    (void)InventoryModel::GetInfiniteLivesCountdownStart().ToString();
    (void)InventoryModel::GetInfiniteLivesInterval();
    (void)InventoryModel::GetLastRouletteSpin();
    (void)InventoryModel::GetConsumables();
    for (TalvenHability& hability : InventoryModel::GetHabilities()) (void)hability.level;
    (void)InventoryModel::GetTurbos();
    (void)LevelModel::GetLastUnlocked();
    (void)LevelModel::GetLastWorldAvailable();
    (void)MissionManager::GetTodaysMissions();
    (void)EggModel::GetOpenedEggs();

    SaveManager::WriteAll();
    // Taken again from the manager after the write, so the round trips below use the record as the
    // game left it. Their results are not compared; the point is that the code accepts its own
    // output without failing.
    const SaveData& written = *SaveManager::saveData();
    (void)SaveData::TryDecode(SaveData::Encode(written));
    (void)SaveData::FromBytes(SaveData::ToBytes(written));
    (void)RecordToJson(written);
}

// The date endpoint, answering every request with the fuzzed text.
class CannedReply : public WebRequest {
public:
    explicit CannedReply(std::string body) : body_(std::move(body)) {}
    // Only queues the callback, whatever the address and timeout. Nothing is answered until Poll,
    // so the caller sees a reply arrive later, as from a network.
    void Get(const std::string&, int, Callback done) override { queued_.push_back(std::move(done)); }
    void Poll() override {
        // The queue is emptied before any callback runs. A callback may call Get again, and adding
        // to the vector being walked would invalidate the loop; such a request waits for the next
        // Poll.
        auto queued = std::move(queued_);
        queued_.clear();
        HttpResponse response;
        // Reported as a success, so that the fuzzed text gets to the date parser and is not turned
        // away as a failed request.
        response.ok = true;
        response.status = 200;
        response.body = body_;
        for (Callback& done : queued) done(response);
    }
    std::size_t pending() const override { return queued_.size(); }

private:
    std::string body_;
    std::vector<Callback> queued_;
};

// The game's assets seen through a scratch folder: every entry a link to the
// real one, except where a fuzz target puts its file. `ownPrefabs` makes
// Prefabs a folder of links, so one prefab can be replaced.
fs::path AssetView(const std::string& name, bool ownPrefabs) {
    const fs::path root = Scratch() / name;
    // Built once per name and process, then reused. Files that earlier inputs wrote are still
    // there, so each target has to overwrite its own.
    if (fs::exists(root)) return root;
    // A relative link target is resolved from the link's folder, not from the working directory,
    // so the path has to be absolute.
    const fs::path assets = fs::absolute(FindAssetDir());
    fs::create_directories(root);
    for (const fs::directory_entry& entry : fs::directory_iterator(assets)) {
        // A link to the whole folder would make a replaced prefab land in the real assets.
        if (ownPrefabs && entry.path().filename() == "Prefabs") continue;
        fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    if (ownPrefabs) {
        fs::create_directories(root / "Prefabs");
        for (const fs::directory_entry& entry : fs::directory_iterator(assets / "Prefabs"))
            fs::create_symlink(entry.path(), root / "Prefabs" / entry.path().filename());
    }
    return root;
}

// Template names, not file names: Templates::FileNameFor turns them into the file below the asset
// root.
constexpr const char* kLevelPath = "FuzzLevels/Level";
constexpr const char* kBallPath = "Prefabs/Ball";

fs::path WriteLevel(Input input) {
    const fs::path root = AssetView("levels", false);
    // A real folder inside the view, so the fuzzed level is written next to the links and not
    // through one.
    fs::create_directories(root / "FuzzLevels");
    WriteBytes(root / engine::Templates::FileNameFor(kLevelPath), input);
    return root;
}

// Reads through a new Templates object each time, so no template loaded for an earlier input is
// used. An empty answer from the checker means that it had no complaint.
bool LevelIsValid(const fs::path& root) {
    engine::Templates templates{root};
    SetUpTemplates(templates);
    return CheckLevelTemplate(templates, kLevelPath).empty();
}

// Level 1, or `levelTemplate` in its place, headless with the bot, for 200
// frames of the virtual clock.
void PlayLevel(const fs::path& assetRoot, const std::string& levelTemplate) {
    // The fixed seed and level make a failing input play the same way again, and with persist off
    // the run is not meant to leave a save behind.
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.persist = false;
    options.assetDir = assetRoot.string();
    options.level = 1;
    options.firstScene = "player1";
    options.logLevel = "off";
    options.windowWidth = 108;
    options.windowHeight = 192;
    GameApp app(options);
    // GlobalState is static and outlives each GameApp, so values from the previous input are
    // cleared here. The level id is set after that, or the reset could undo it.
    GlobalState::ResetCarriedValues();
    GlobalState::levelID = 1;
    // Has to be set before LoadScene, which builds the scene. The name is captured by value
    // because the app keeps the function beyond this statement.
    app.SetLevelSceneBuilder([levelTemplate](engine::Scene& scene) {
        LevelSceneOptions sceneOptions;
        sceneOptions.levelTemplate = levelTemplate;
        BuildLevelScene(scene, sceneOptions);
        scene.CreateObject("Bot")->AddComponent<GreedyBot>();
    });
    app.LoadScene("player1");
    app.RunFrames(200);
}

}  // namespace

// Bytes that do not decode give no record, and the input ends there. CloudText and RecordJson
// follow the same pattern for the two text forms.
void LocalRecord(Input input) {
    Quiet();
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    if (std::optional<SaveData> record = SaveData::FromBytes(bytes)) UseRecord(*record);
}

void CloudText(Input input) {
    Quiet();
    if (std::optional<SaveData> record = SaveData::TryDecode(Text(input))) UseRecord(*record);
}

void RecordJson(Input input) {
    Quiet();
    std::string error;
    if (std::optional<SaveData> record = RecordFromJson(Text(input), error)) UseRecord(*record);
}

void Settings(Input input) {
    Quiet();
    const fs::path dir = Scratch() / "settings";
    // Emptied first, so that nothing from the previous input, such as a file written by Save,
    // mixes with this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / std::string(engine::SettingsStore::kFileName);
    WriteBytes(file, input);
    {
        // The inner block ends the store and the services before their folder is removed.
        GameServices services;
        engine::SettingsStore store(file);
        LocalStorage::Init(store);
        for (SettingType type : kSettingTypeMembers) (void)LocalStorage::GetSetting(type);
        // Each key is read as all four types, so a value of one type in the file is also asked for
        // as the other three.
        for (const char* key : {"soundActive", ServerTimer::kSettingKey, ""}) {
            (void)store.GetInt(key);
            (void)store.GetFloat(key);
            (void)store.GetString(key);
            (void)store.GetBool(key);
        }
        // What was read survives a save and a new start.
        store.SetString("fuzz", "x");
        // A second store reads the file that the first has just written; if the save fails there
        // is nothing to reread.
        if (store.Save()) (void)engine::SettingsStore(file).GetString(ServerTimer::kSettingKey);
    }
    fs::remove_all(dir);
}

void DateReply(Input input) {
    Quiet();
    GameServices services;
    ServerTimer::SetServerUrlOverride("http://date.invalid");
    ServerTimer::SetWebRequest(std::make_shared<CannedReply>(std::string(Text(input))));
    // A constant clock, so the same input always computes the same times.
    ServerTimer::SetRealtimeSource([] { return 5.0; });
    // CannedReply only queues this request. PollRequests has to follow before the server time is
    // read, or the fuzzed reply would not have been seen yet.
    ServerTimer::GetHardTime([](DateTime date, bool) { (void)date.ToString(); });
    ServerTimer::PollRequests();
    (void)ServerTimer::GetServerTime().ToString();
    (void)ServerTimer::TimeTo(DateTime::FromParts(2030, 1, 1));
    // Lets go of the canned reply, so that it does not stay behind for the next input.
    ServerTimer::SetWebRequest(nullptr);
}

void LevelTemplate(Input input) {
    Quiet();
    (void)LevelIsValid(WriteLevel(input));
}

void LevelPlay(Input input) {
    Quiet();
    const fs::path root = WriteLevel(input);
    // Only levels that pass the checker are played, so a failure here is one that the checker let
    // through.
    if (LevelIsValid(root)) PlayLevel(root, kLevelPath);
}

void PrefabPlay(Input input) {
    Quiet();
    const fs::path root = AssetView("prefabs", true);
    const fs::path file = root / engine::Templates::FileNameFor(kBallPath);
    fs::remove(file);  // the link to the real one, or the previous input
    WriteBytes(file, input);
    engine::Templates templates{root};
    SetUpTemplates(templates);
    // The empty level template means level 1 itself, played with the replaced ball. The app gets
    // the same root and reads the prefab from there, not from `templates`.
    if (templates.Validate(kBallPath).empty()) PlayLevel(root, "");
}

void ServerRequests(Input input) {
    Quiet();
    // A fresh database for every input, so each one runs alike wherever it
    // runs; in memory-backed /dev/shm when there is one (the server wants WAL,
    // which SQLite's own ":memory:" cannot do).
    static const OwnFolder folder(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const fs::path db = folder.path() / "server.db";
    // In WAL mode SQLite keeps two more files beside the database. All three have to go, or an old
    // log could meet a new database. Removing a file that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
    std::string error;
    std::unique_ptr<server::Storage> storage = server::OpenStorage(db.string(), &error);
    // A failed set-up is raised loudly; returning quietly would let every input pass without
    // testing anything.
    if (!storage) throw std::runtime_error("the server's database cannot be opened: " + error);
    server::Refusals refusals;
    server::GameServer::Options options;
    // The clock always gives the same time, so results do not depend on when an input runs. The
    // Api is given the storage and the refusals declared above it, which are destroyed after it.
    server::Api api(*storage, refusals, options.api, [] { return std::int64_t{1'700'000'000'000'000}; });
    // One account exists; "@TOKEN@" in the input stands for its token, so the
    // routes behind the authorization are reached too.
    server::ApiRequest create;
    create.method = "POST";
    create.target = "/api/accounts";
    create.remote = "127.0.0.1";
    const server::ApiResponse created = api.Handle(create);
    std::string stream(Text(input));
    // Parses without exceptions: a bad body gives a value that is not an object, and the stream
    // then runs with its marks unreplaced.
    const auto account = nlohmann::json::parse(created.body, nullptr, false);
    if (account.is_object() && account.contains("token") && account["token"].is_string()) {
        const std::string token = account["token"];
        const std::string mark = "@TOKEN@";
        // The search goes on behind the inserted token, so the token's own text is never searched:
        // with a mark at 10 and a token of 32 characters it resumes at 42.
        for (std::size_t at = stream.find(mark); at != std::string::npos; at = stream.find(mark, at + token.size()))
            stream.replace(at, mark.size(), token);
    }
    (void)server::ServeStream(api, options, stream);
}

// Built once and never changed, so the pointers that FindEntry returns stay valid until the
// process exits.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"local_record", LocalRecord},     {"cloud_text", CloudText},         {"record_json", RecordJson},
        {"settings", Settings},            {"date_reply", DateReply},         {"level_template", LevelTemplate},
        {"level_play", LevelPlay},         {"prefab_play", PrefabPlay},       {"server_requests", ServerRequests},
    };
    return entries;
}

// The name has to match exactly; an unknown one gives null, which the caller must check.
const Entry* FindEntry(std::string_view name) {
    for (const Entry& entry : Entries())
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace morvessa::fuzz
