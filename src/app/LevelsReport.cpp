/*
 * Plays a span of levels with two bots over a run of seeds and boils the results down to one row
 * per level and bot. RunLevelsReport takes the levels and the habilities held at each from the
 * economy simulation, hands the plays to RunPlays and averages what comes back. Its rows leave in
 * pairs, greedy then casual, and the table and markdown writers rely on that order.
 * RunLevelsReportCommand drives the whole: it creates the output folder, runs the plays, then
 * writes the table, CSV, plot and markdown from the same rows and lists the missed targets.
 */
#include "app/LevelsReport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iomanip>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "app/LevelsReportEconomy.h"
#include "app/LevelsReportRunner.h"
#include "app/SimRunner.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include "meta/HabilityProvider.h"
#include "meta/LevelModel.h"
#include "play/level/Levels.h"
#include "util/EnumNames.h"

namespace morvessa {

namespace {

using Clock = std::chrono::steady_clock;

// The order is part of the contract: index 0 is greedy and 1 casual in StoryPairs, in the plot's
// colors and in the row pairs that the table and markdown writers read.
const char* const kBots[] = {"greedy", "casual"};

std::string Fixed(double value, int digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// An id found in no world gives "trial" when it is zero or below and an empty string otherwise.
std::string MapWorldOf(std::int32_t id) {
    for (const World& world : LevelModel::worlds())
        if (std::find(world.levels.begin(), world.levels.end(), id) != world.levels.end()) return ToString(world.id);
    return id <= 0 ? "trial" : "";
}

// "1:05" for 65 seconds.
std::string Clocked(double seconds) {
    // Negative times count as zero, and rounding comes before the split into minutes, so 59.6
    // seconds reads "1:00" and not "0:60".
    const long s = std::lround(std::max(0.0, seconds));
    std::ostringstream out;
    out << s / 60 << ":" << std::setw(2) << std::setfill('0') << s % 60;
    return out.str();
}

// Walks the shop's order instead of the map's, leaving out counts of zero or less. A "-" stands
// for nothing held, so the cell is not blank.
std::string HabilitiesText(const std::map<HabilityType, std::int32_t>& habilities) {
    std::string text;
    for (HabilityType type : HabilityProvider::shopOrdering) {
        auto it = habilities.find(type);
        if (it == habilities.end() || it->second <= 0) continue;
        text += (text.empty() ? "" : " ") + ToString(type) + "=" + std::to_string(it->second);
    }
    return text.empty() ? "-" : text;
}

// What a level plays with and how far along its plays are.
struct PlannedLevel {
    EconomyLevel level;
    // Points into the vector of steps held by RunLevelsReport, which must neither grow nor go away
    // while the plan is in use.
    const EconomyStep* step = nullptr;
    // Plays of both bots still to finish; the level is done when this reaches zero.
    std::size_t playsLeft = 0;
};

// Levels done of all, time spent and time left; one line rewritten in place
// on a terminal, a line per finished level otherwise (logs, CI).
class Progress {
public:
    Progress(std::ostream& out, bool terminal, std::size_t levels, std::size_t plays)
        : out_(out), terminal_(terminal), levels_(levels), plays_(plays), start_(Clock::now()) {}

    // Call once per finished play, with `levelDone` true on the last one of a level. The counters
    // have no lock, so calls must not overlap.
    void PlayDone(bool levelDone) {
        ++playsDone_;
        if (levelDone) ++levelsDone_;
        if (!terminal_ && !levelDone) return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        // Takes the mean wall time per finished play so far, which already reflects plays running
        // side by side. With 20 of 80 plays done in 30 seconds, 30 / 20 * 60 gives 90 seconds
        // left. The count was raised above, so the divisor is at least 1.
        const double left = elapsed / static_cast<double>(playsDone_) * static_cast<double>(plays_ - playsDone_);
        // The carriage return makes the next line overwrite this one; the trailing spaces wipe up
        // to three characters left over from a longer line.
        out_ << (terminal_ ? "\r" : "") << "levels " << levelsDone_ << " of " << levels_ << ", " << Clocked(elapsed)
             << " elapsed, " << Clocked(left) << " left" << (terminal_ ? "   " : "\n") << std::flush;
        if (terminal_ && playsDone_ == plays_) out_ << "\n" << std::flush;
    }

private:
    std::ostream& out_;
    bool terminal_;
    std::size_t levels_, plays_;
    std::size_t levelsDone_ = 0, playsDone_ = 0;
    Clock::time_point start_;
};

// The casual bot's target win rate at a level: at least 8 in 10 in the
// first world's ten levels, falling to between 3 and 6 in 10 from level 100.
std::pair<double, double> TargetBand(std::int32_t level) {
    constexpr double kEarlyLow = 0.8, kEarlyHigh = 1.0, kLateLow = 0.3, kLateHigh = 0.6;
    if (level <= 10) return {kEarlyLow, kEarlyHigh};
    if (level >= 100) return {kLateLow, kLateHigh};
    // Runs from 0 at level 10 to 1 at level 100, so the band meets both fixed ends without a jump.
    // Level 55 gives t = 0.5 and a band of 0.55 to 0.8.
    const double t = (level - 10) / 90.0;
    return {kEarlyLow + t * (kLateLow - kEarlyLow), kEarlyHigh + t * (kLateHigh - kEarlyHigh)};
}

// A small canvas for the plot: four bytes per pixel, rows from top to bottom, y growing downwards.
// Shapes go through Dot, which clips them, so callers may draw past the edges; Text does its own
// clipping because it blends.
struct Painter {
    engine::RgbaImage image;
    using Rgb = std::array<std::uint8_t, 3>;

    Painter(int width, int height) {
        image.width = width;
        image.height = height;
        // Filling all four channels with 255 starts the picture as opaque white.
        image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
    }
    void Dot(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
    // Both corners are included and may come in either order, so equal x values still draw a rule
    // one pixel wide.
    void Rect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Dot(x, y, c);
    }
    void Line(int x0, int y0, int x1, int y1, Rgb c) {
        // One step per pixel along the longer axis leaves no gaps. The floor of 1 keeps the
        // division below valid when both ends are the same point.
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i)
            Dot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, c);
    }
    // One line of text with its top left at (x, y), or its top right when
    // `alignRight`; nothing when the font cannot be opened.
    void Text(int x, int y, const std::string& text, Rgb c, int size = 12, bool bold = false, bool alignRight = false) {
        TTF_Font* font = fonts.Get(size, bold);
        if (!font || text.empty()) return;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c[0], c[1], c[2], 255});
        if (!glyphs) return;
        // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the
        // blending below relies on when it reads src[0] to src[3].
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) return;
        // The width is known only once the text is rendered, so the shift to the left happens
        // here.
        if (alignRight) x -= rgba->w;
        for (int row = 0; row < rgba->h; ++row)
            for (int col = 0; col < rgba->w; ++col) {
                // Rows are stepped by pitch because SDL may pad them beyond four bytes per pixel.
                const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch + col * 4;
                const int px = x + col, py = y + row;
                if (src[3] == 0 || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                std::uint8_t* dst = &image.pixels[(static_cast<std::size_t>(py) * image.width + px) * 4];
                // Mixes the glyph over what is already drawn, weighted by its alpha: ink 60 at
                // alpha 128 over white gives (60 * 128 + 255 * 127) / 255 = 157. The canvas alpha
                // is left at 255.
                for (int k = 0; k < 3; ++k) dst[k] = static_cast<std::uint8_t>((src[k] * src[3] + dst[k] * (255 - src[3])) / 255);
            }
        SDL_FreeSurface(rgba);
    }
    engine::Fonts fonts;
};

}  // namespace

// Accepts "7" or "5-12", with levels from 1 up and the end not below the start. On false, `first`
// and `last` keep their old values.
bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    // The last %c is there to catch trailing text: "5-12" fills three fields, while "5-12x" fills
    // four and is refused. The single number form below uses the same trick, so "7" fills one
    // field and "7x" two.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra) == 3 && dash == '-') {
    } else if (std::sscanf(text.c_str(), "%d%c", &a, &extra) == 1) {
        b = a;
    } else {
        return false;
    }
    if (a < 1 || b < a) return false;
    first = a;
    last = b;
    return true;
}

// Returns two rows per planned level, greedy then casual, story levels before trials. Plays run in
// a different order from the rows, and `owners` links the two.
std::vector<LevelsReportRow> RunLevelsReport(const LevelsReportOptions& options, std::ostream& progress,
                                             bool progressIsTerminal) {
    const EconomyInputs inputs = GameEconomyInputs(options.assetDir);
    const std::vector<EconomyStep> steps = SimulateEconomy(inputs);

    std::vector<PlannedLevel> planned;
    for (std::size_t i = 0; i < inputs.levels.size(); ++i)
        if (inputs.levels[i].id >= options.firstLevel && inputs.levels[i].id <= options.lastLevel)
            planned.push_back({inputs.levels[i], &steps[i]});
    if (options.trials)
        for (const EconomyLevel& trial : inputs.trials) planned.push_back({trial, &steps.back()});

    // Level by level, so levels finish one after the other while they run;
    // the trials first, their plays being the longest by far (started last
    // they would leave the other workers idle at the end).
    struct Play {
        std::size_t level;
        std::size_t bot;
    };
    std::vector<std::size_t> started;
    // Two passes over the plan: the first takes ids of zero or below, the second the rest, each
    // keeping the planned order. Planned ids 1, 2, 0 give the indices 2, 0, 1. `planned` itself is
    // not reordered, as the indices in `owners` and the order of the rows depend on it.
    for (int trials = 1; trials >= 0; --trials)
        for (std::size_t l = 0; l < planned.size(); ++l)
            if ((planned[l].level.id <= 0) == (trials == 1)) started.push_back(l);
    std::vector<SimOptions> plays;
    // Grows in step with `plays`: owners[i] names the level and bot of plays[i], and later of
    // results[i].
    std::vector<Play> owners;
    for (std::size_t l : started) {
        for (std::size_t b = 0; b < std::size(kBots); ++b) {
            for (int seed = 1; seed <= options.seeds; ++seed) {
                SimOptions play;
                play.level = planned[l].level.id;
                // Both bots get the same seeds, 1 to `seeds`, at each level, so their rows compare
                // like with like.
                play.seed = static_cast<std::uint32_t>(seed);
                play.bot = kBots[b];
                play.aimSigmaDeg = options.aimSigmaDeg;
                play.habilities = planned[l].step->habilities;
                plays.push_back(play);
                owners.push_back({l, b});
                ++planned[l].playsLeft;
            }
        }
    }

    Progress meter(progress, progressIsTerminal, planned.size(), plays.size());
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<SimResult> results = RunPlays(options.morvessa, plays, jobs, [&](std::size_t index) {
        // `index` is the play's place in `plays`, not its place in finishing order. With 10 seeds
        // a level starts at 20 plays left, and the twentieth to finish marks it done.
        meter.PlayDone(--planned[owners[index].level].playsLeft == 0);
    });

    std::vector<LevelsReportRow> rows;
    for (std::size_t l = 0; l < planned.size(); ++l) {
        for (std::size_t b = 0; b < std::size(kBots); ++b) {
            LevelsReportRow row;
            row.level = planned[l].level.id;
            row.name = Levels::levelA().at(row.level).GetName();
            row.world = MapWorldOf(row.level);
            row.bot = kBots[b];
            row.maxHorns = planned[l].level.maxHorns;
            row.gold = planned[l].step->balance.gold;
            row.diamonds = planned[l].step->balance.diamonds;
            row.habilities = planned[l].step->habilities;
            double stars = 0.0;
            for (std::size_t i = 0; i < results.size(); ++i) {
                // Picks this row's plays by owner, since the results follow the order of `plays`,
                // with trials first.
                if (owners[i].level != l || owners[i].bot != b) continue;
                const SimResult& r = results[i];
                ++row.plays;
                // A failed play still counts in `plays`, so it also weighs on the averages below.
                if (r.result == "error") ++row.errors;
                row.hornsUsed += r.hornsFired;
                row.gameSeconds += r.gameSeconds;
                if (r.result == "won") ++row.wins;
                // The endless trials are never won: their score is what they are played for.
                if (r.result == "won" || row.level <= 0) stars += static_cast<double>(r.starScore);
            }
            // Turns the sums into means per play; with no plays the sums stay at zero and nothing
            // is divided.
            if (row.plays) {
                row.hornsUsed /= row.plays;
                row.gameSeconds /= row.plays;
            }
            // Story levels average stars over wins only: three wins of 900, 1000 and 1100 in ten
            // plays give 1000, not 300. Trials average over all their plays. With nothing to
            // average, `stars` keeps its default.
            const int scored = row.level <= 0 ? row.plays : row.wins;
            if (scored) row.stars = stars / scored;
            rows.push_back(row);
        }
    }
    return rows;
}

// The fixed names must stay in the order WriteLevelsCsv streams its fields, with one column per
// hability of the shop after them. A change to one needs the same change in the other.
std::vector<std::string> LevelsCsvColumns() {
    std::vector<std::string> columns = {"level",      "name",       "world",        "bot",   "plays",
                                        "wins",       "win_rate",   "horns_used",   "max_horns",
                                        "game_seconds", "stars",    "gold",         "diamonds"};
    for (HabilityType type : HabilityProvider::shopOrdering) columns.push_back(ToString(type));
    return columns;
}

void WriteLevelsCsv(const std::vector<LevelsReportRow>& rows, std::ostream& out) {
    const std::vector<std::string> columns = LevelsCsvColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i];
    out << "\n";
    for (const LevelsReportRow& r : rows) {
        out << r.level << "," << r.name << "," << r.world << "," << r.bot << "," << r.plays << "," << r.wins << ","
            << Fixed(r.WinRate(), 2) << "," << Fixed(r.hornsUsed, 2) << "," << r.maxHorns << ","
            << Fixed(r.gameSeconds, 2) << "," << Fixed(r.stars, 1) << "," << r.gold << "," << r.diamonds;
        // Writes a 0 for a hability the row lacks, so each line has as many fields as the header.
        for (HabilityType type : HabilityProvider::shopOrdering) {
            auto it = r.habilities.find(type);
            out << "," << (it == r.habilities.end() ? 0 : it->second);
        }
        out << "\n";
    }
}

// Needs the rows in greedy and casual pairs, as RunLevelsReport returns them. The level, name,
// world, horn limit and habilities are read from the greedy row, as both bots play a level under
// the same conditions.
void PrintLevelsTable(const std::vector<LevelsReportRow>& rows, std::ostream& out) {
    out << std::left << std::setw(6) << "level" << std::setw(22) << "name" << std::setw(14) << "world"
        << std::setw(15) << "wins g / c" << std::setw(20) << "horns g / c of max" << std::setw(16)
        << "seconds g / c" << std::setw(18) << "stars g / c"
        << "habilities\n";
    // Stops where a full pair is no longer left, so an empty list prints just the header.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        const LevelsReportRow& g = rows[i];
        const LevelsReportRow& c = rows[i + 1];
        out << std::left << std::setw(6) << g.level << std::setw(22) << g.name << std::setw(14) << g.world
            << std::setw(15) << (std::to_string(g.wins) + "/" + std::to_string(g.plays) + " " + std::to_string(c.wins) + "/" + std::to_string(c.plays))
            << std::setw(20) << (Fixed(g.hornsUsed, 1) + " " + Fixed(c.hornsUsed, 1) + " / " + std::to_string(g.maxHorns))
            << std::setw(16) << (Fixed(g.gameSeconds, 1) + " " + Fixed(c.gameSeconds, 1)) << std::setw(18)
            << (Fixed(g.stars, 0) + " " + Fixed(c.stars, 0)) << HabilitiesText(g.habilities) << "\n";
    }
}

// Draws win rate against level for both bots over the casual target band. Trials are left out;
// with no story level there is nothing to draw and it returns false. Later shapes cover earlier
// ones, so the order is band, grid, lines, key.
bool WriteDifficultyPlot(const std::vector<LevelsReportRow>& rows, const std::filesystem::path& png) {
    std::vector<const LevelsReportRow*> story;
    for (const LevelsReportRow& r : rows)
        if (r.level > 0) story.push_back(&r);
    if (story.empty()) return false;
    // Takes the ends from the first and last row, so the rows must come in rising level order.
    const std::int32_t first = story.front()->level, last = story.back()->level;
    constexpr int kStep = 10, kLeft = 56, kRight = 20, kTop = 56, kBottom = 44, kHeight = 400;
    // Each level gets a column of kStep pixels: levels 1 to 130 need 56 + 20 + 1300 = 1376.
    const int width = kLeft + kRight + kStep * (last - first + 1);
    Painter p(width, kTop + kHeight + kBottom);
    // The middle of a level's column; the first level sits at 56 + 0 + 5 = 61.
    auto x = [&](std::int32_t level) { return kLeft + kStep * (level - first) + kStep / 2; };
    // Rates are turned upside down because y grows downwards: 1.0 lands at 56, 0.8 at 136 and 0.0
    // at 456.
    auto y = [&](double rate) { return kTop + static_cast<int>(std::lround((1.0 - rate) * kHeight)); };
    const Painter::Rgb ink{60, 60, 60}, faint{235, 235, 235}, rule{180, 180, 180};

    for (std::int32_t level = first; level <= last; ++level) {
        const auto [low, high] = TargetBand(level);
        // Spans from 5 pixels left of the middle to 4 right, exactly ten, so neighbouring columns
        // touch without overlapping.
        p.Rect(x(level) - kStep / 2, y(high), x(level) + kStep / 2 - 1, y(low), {205, 238, 205});
    }
    // Wins of 10 up the side, every tenth level along the bottom.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        // The lines at 0, 5 and 10 tenths get the darker color.
        p.Line(kLeft, y(tenth / 10.0), width - kRight, y(tenth / 10.0), tenth % 5 ? faint : rule);
        if (tenth % 2 == 0) p.Text(kLeft - 8, y(tenth / 10.0) - 7, std::to_string(tenth) + "/10", ink, 11, false, true);
    }
    for (std::int32_t level = first; level <= last; ++level)
        if (level == first || level % 10 == 0) {
            p.Line(x(level), kTop + kHeight, x(level), kTop + kHeight + 4, ink);
            const std::string label = std::to_string(level);
            // Moves the label left by about half its width, taking roughly 6 pixels per digit:
            // "120" shifts by 9.
            p.Text(x(level) - 3 * static_cast<int>(label.size()), kTop + kHeight + 6, label, ink, 11);
        }
    p.Text(width / 2 - 20, kTop + kHeight + 24, "level", ink, 12);
    // Each world's name over its first level, a rule where it begins.
    std::string world;
    for (const LevelsReportRow* r : story) {
        // Each level has a row per bot, so comparing with the last name seen keeps a label from
        // being drawn twice. The first level gets no rule, as it starts at the plot's left edge.
        if (r->world != world) {
            if (r->level != first)
                p.Rect(x(r->level) - kStep / 2, kTop, x(r->level) - kStep / 2, kTop + kHeight, {90, 90, 90});
            p.Text(x(r->level) - kStep / 2 + 3, kTop - 16, r->world, ink, 10);
        }
        world = r->world;
    }
    const Painter::Rgb colors[] = {{30, 80, 200}, {230, 120, 20}};
    for (std::size_t b = 0; b < std::size(kBots); ++b) {
        const LevelsReportRow* previous = nullptr;
        for (const LevelsReportRow* r : story) {
            if (r->bot != kBots[b]) continue;
            // Joins this point to the same bot's previous one, so a level without a row is bridged
            // by a straight line. Casual is drawn second and covers greedy where they meet.
            if (previous) p.Line(x(previous->level), y(previous->WinRate()), x(r->level), y(r->WinRate()), colors[b]);
            p.Rect(x(r->level) - 2, y(r->WinRate()) - 2, x(r->level) + 2, y(r->WinRate()) + 2, colors[b]);
            previous = r;
        }
    }
    // Title and key.
    p.Text(kLeft, 8, "Wins of 10 per level", ink, 14, true);
    int keyX = kLeft + 190;
    for (std::size_t b = 0; b < std::size(kBots); ++b) {
        p.Rect(keyX, 14, keyX + 14, 18, colors[b]);
        p.Text(keyX + 20, 9, std::string(kBots[b]) + " bot", ink, 12);
        keyX += 110;
    }
    p.Rect(keyX, 11, keyX + 14, 21, {205, 238, 205});
    p.Text(keyX + 20, 9, "casual target", ink, 12);
    return engine::WindowControl::WritePng(p.image, png.string());
}

namespace {

// Both bots' rows of each story level, by level.
struct BotPair {
    const LevelsReportRow* greedy = nullptr;
    const LevelsReportRow* casual = nullptr;
};
// The map sorts by level, which lets CheckDifficultyTargets find a level's neighbours by stepping
// the iterator. Should a level and bot appear twice, the later row wins.
std::map<std::int32_t, BotPair> StoryPairs(const std::vector<LevelsReportRow>& rows) {
    std::map<std::int32_t, BotPair> pairs;
    for (const LevelsReportRow& r : rows) {
        if (r.level <= 0) continue;
        if (r.bot == kBots[0]) pairs[r.level].greedy = &r;
        else if (r.bot == kBots[1]) pairs[r.level].casual = &r;
    }
    return pairs;
}

std::string Wins(const LevelsReportRow& r) { return std::to_string(r.wins) + "/" + std::to_string(r.plays); }

}  // namespace

// Returns one sentence per missed target, and none when all are met. A level can miss several at
// once: at level 5 a casual rate of 0.1 breaks both the general floor of 2 in 10 and the early one
// of 8 in 10. Levels 11 to 99 and those above 130 have no casual band of their own here, only that
// floor and the comparison with their neighbours.
std::vector<std::string> CheckDifficultyTargets(const std::vector<LevelsReportRow>& rows) {
    // Rates compared in tenths, so 8 of 10 and 16 of 20 read alike.
    constexpr double kEps = 1e-9;
    std::vector<std::string> misses;
    const std::map<std::int32_t, BotPair> pairs = StoryPairs(rows);
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        const auto& [level, pair] = *it;
        const std::string name = "level " + std::to_string(level) + ": ";
        if (pair.greedy && pair.greedy->WinRate() < 0.7 - kEps)
            misses.push_back(name + "greedy wins " + Wins(*pair.greedy) + ", fewer than 7 in 10");
        if (!pair.casual) continue;
        const double rate = pair.casual->WinRate();
        if (rate < 0.2 - kEps) misses.push_back(name + "casual wins " + Wins(*pair.casual) + ", fewer than 2 in 10");
        if (level <= 10 && rate < 0.8 - kEps)
            misses.push_back(name + "casual wins " + Wins(*pair.casual) + ", fewer than 8 in 10 in levels 1-10");
        if (level >= 100 && level <= 130 && (rate < 0.3 - kEps || rate > 0.6 + kEps))
            misses.push_back(name + "casual wins " + Wins(*pair.casual) + ", outside 3 to 6 in 10 in levels 100-130");
        // pairs.end() stands for "no level before", since stepping back from begin() is not
        // allowed.
        const auto before = it == pairs.begin() ? pairs.end() : std::prev(it);
        const auto after = std::next(it);
        // Both neighbours must be the very next level numbers and have a casual row, so the ends
        // of the range and levels beside a gap are not compared.
        if (before != pairs.end() && after != pairs.end() && before->first == level - 1 &&
            after->first == level + 1 && before->second.casual && after->second.casual) {
            // Holds the lower of the two neighbours' rates, so the level must trail both. With
            // neighbours at 0.9 and 0.7, a rate of 0.3 trails by 0.4 and is a miss; with 0.9 and
            // 0.5 it trails by 0.2 and passes.
            const double easier = std::min(before->second.casual->WinRate(), after->second.casual->WinRate());
            if (easier - rate > 0.3 + kEps)
                misses.push_back(name + "casual wins " + Wins(*pair.casual) +
                                 ", harder than both neighbours by more than 3 in 10");
        }
    }
    return misses;
}

// Reads the rows in the same greedy and casual pairs as PrintLevelsTable, then adds the target
// check below the table as a list.
void WriteLevelsMarkdown(const std::vector<LevelsReportRow>& rows, std::ostream& out) {
    out << "| Level | Name | World | Greedy wins | Casual wins | Horns used (greedy / casual) of max "
           "| Game seconds (greedy / casual) | Habilities |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        const LevelsReportRow& g = rows[i];
        const LevelsReportRow& c = rows[i + 1];
        out << "| " << g.level << " | " << g.name << " | " << g.world << " | " << Wins(g) << " | " << Wins(c) << " | "
            << Fixed(g.hornsUsed, 1) << " / " << Fixed(c.hornsUsed, 1) << " of " << g.maxHorns << " | "
            << Fixed(g.gameSeconds, 1) << " / " << Fixed(c.gameSeconds, 1) << " | " << HabilitiesText(g.habilities)
            << " |\n";
    }
    const std::vector<std::string> misses = CheckDifficultyTargets(rows);
    out << "\n";
    if (misses.empty()) out << "Every difficulty target is met.\n";
    for (const std::string& miss : misses) out << "- " << miss << "\n";
}

// Returns 0 only when the CSV and the plot were written and no play failed to run. Missed targets
// are listed but do not change the result. A range without story levels yields no plot, and so
// returns 1.
int RunLevelsReportCommand(const LevelsReportOptions& options, std::ostream& out, std::ostream& err) {
    const Clock::time_point start = Clock::now();
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(options.out, ec);
    if (ec) {
        err << "levels-report: cannot create " << options.out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<LevelsReportRow> rows;
    try {
        // Rewriting a line in place needs `err` to be the real cerr and stderr to be a terminal;
        // any other stream gets plain lines.
        rows = RunLevelsReport(options, err, &err == &std::cerr && isatty(fileno(stderr)));
    } catch (const std::exception& e) {
        err << "levels-report: " << e.what() << "\n";
        return 1;
    }
    PrintLevelsTable(rows, out);
    std::ofstream csv(options.out / "levels.csv");
    WriteLevelsCsv(rows, csv);
    const bool written = static_cast<bool>(csv);
    csv.close();
    const bool plotted = WriteDifficultyPlot(rows, options.out / "difficulty.png");
    std::ofstream markdown(options.out / "levels.md");
    WriteLevelsMarkdown(rows, markdown);
    const std::vector<std::string> misses = CheckDifficultyTargets(rows);
    if (misses.empty()) out << "targets: all met\n";
    else out << "targets: " << misses.size() << " missed\n";
    for (const std::string& miss : misses) out << "  " << miss << "\n";
    int plays = 0, failed = 0;
    for (const LevelsReportRow& r : rows) {
        plays += r.plays;
        failed += r.errors;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Two rows per level, one for each bot, hence the half.
    out << "levels-report: " << rows.size() / 2 << " levels, " << plays << " plays";
    if (failed) out << " (" << failed << " failed to run)";
    out << " in " << Fixed(seconds, 1) << " s; " << (options.out / "levels.csv").string()
        << (plotted ? ", " + (options.out / "difficulty.png").string() : "") << "\n";
    if (!written) err << "levels-report: cannot write " << (options.out / "levels.csv").string() << "\n";
    return written && plotted && failed == 0 ? 0 : 1;
}

}  // namespace morvessa
