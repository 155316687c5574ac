/*
 * Turns each play into a shell command, runs it as a child process and reads the result back from
 * its standard output. Worker threads take plays from a shared counter, and each blocks on its own
 * child, so the thread count is the number of processes at a time. A play that cannot start, exits
 * with an error or prints something unreadable still fills its slot, as an "error" result.
 */
#include "app/LevelsReportRunner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "util/EnumNames.h"

namespace morvessa {

namespace {

// Single quotes for the shell; a quote inside becomes '\''.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Stream formatting keeps the argument short: 1.5 gives "1.5", where std::to_string would give
// "1.500000".
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A play takes a second or two of wall time at most; one still running
// after this is stuck, and is stopped (it counts as failed) so the report
// still ends.
constexpr int kPlayWallSeconds = 120;

SimResult RunOne(const std::string& morvessa, const SimOptions& play) {
    // A stuck play gets a termination signal at 120 seconds and a kill 5 seconds later; either way
    // the exit status is not zero.
    std::string command = "timeout --kill-after=5 " + std::to_string(kPlayWallSeconds) + " " + Quoted(morvessa);
    for (const std::string& argument : SimArguments(play)) command += " " + Quoted(argument);
    command += " 2>/dev/null";
    // Level and seed are filled in first, so a failed play can still be told apart.
    SimResult failed;
    failed.level = play.level;
    failed.seed = play.seed;
    failed.result = "error";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return failed;
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    // The whole output must be one JSON value; extra text around it makes the parse fail.
    std::optional<SimResult> result = status == 0 ? ParseSimLine(out) : std::nullopt;
    return result ? *result : failed;
}

}  // namespace

std::vector<std::string> SimArguments(const SimOptions& play) {
    std::vector<std::string> args = {"sim", "--level", std::to_string(play.level), "--seed", std::to_string(play.seed)};
    // The greedy bot's line stays the one `sim` has always been given.
    if (play.bot != "greedy") {
        args.insert(args.end(), {"--bot", play.bot, "--aim-sigma", Number(play.aimSigmaDeg), "--reaction",
                                 Number(play.reactionSeconds)});
    }
    std::string habilities;
    for (const auto& [type, level] : play.habilities) {
        // Levels 2, 0 and 1 give two entries joined by one comma.
        if (level <= 0) continue;
        habilities += (habilities.empty() ? "" : ",") + std::string(ToString(type)) + "=" + std::to_string(level);
    }
    if (!habilities.empty()) args.insert(args.end(), {"--habilities", habilities});
    return args;
}

// A missing key or a wrong type throws and ends as nullopt; "reason" may be null but must be
// there.
std::optional<SimResult> ParseSimLine(const std::string& line) {
    try {
        const nlohmann::json j = nlohmann::json::parse(line);
        SimResult r;
        r.level = j.at("level").get<std::int32_t>();
        r.seed = j.at("seed").get<std::uint32_t>();
        r.result = j.at("result").get<std::string>();
        if (!j.at("reason").is_null()) r.reason = j.at("reason").get<std::string>();
        r.hornsFired = j.at("horns_fired").get<std::int32_t>();
        r.ballsBroken = j.at("balls_broken").get<std::int32_t>();
        r.starScore = j.at("star_score").get<std::int64_t>();
        r.gameSeconds = j.at("game_seconds").get<double>();
        r.steps = j.at("steps").get<std::int64_t>();
        r.turbosUsed = j.at("turbos_used").get<std::int32_t>();
        r.consumablesUsed = j.at("consumables_used").get<std::int32_t>();
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<SimResult> RunPlays(const std::string& morvessa, const std::vector<SimOptions>& plays, int jobs,
                                const std::function<void(std::size_t index)>& onDone) {
    std::vector<SimResult> results(plays.size());
    std::mutex lock;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < plays.size(); i = next++) {
            SimResult result = RunOne(morvessa, plays[i]);
            // Taken only after the play has ended, so plays overlap while storing and onDone do
            // not. A slow onDone holds up the other workers.
            std::lock_guard<std::mutex> guard(lock);
            results[i] = std::move(result);
            if (onDone) onDone(i);
        }
    };
    // With 3 plays, 8 jobs give 3 threads; 0 jobs give one thread, not one per core.
    const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1, jobs)), 1,
                                                        std::max<std::size_t>(1, plays.size()));
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    // The workers use this function's locals by reference, so all must end before it returns.
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace morvessa
