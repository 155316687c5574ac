/*
 * Helpers for chance rolls, number and clock text, particle colors, sprite lookup and links out of
 * the game. The URL opener and the application identifier are the only state, held in one State
 * reached through engine::Installed. For a link, EscapeUrl encodes the variable parts of a mail
 * address, EmailUrl or PlayStoreUrl assembles the text, and OpenUrl hands it to the stored opener.
 * While no opener is set, OpenUrl logs an error and returns false.
 */
#include "util/MyUtils.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/ParticleSystem.h"

namespace morvessa {

namespace {

// Returned by reference, so assigning to the result changes the shared State.
MyUtils::UrlOpenFn& OpenerSlot() { return MyUtils::state().opener; }

std::string& AppIdentifier() { return MyUtils::state().applicationIdentifier; }

}  // namespace

MyUtils::State& MyUtils::state() { return engine::Installed<State>::Get(); }

// A draw equal to `percent` counts as success, so 1 succeeds for every draw up to 1.
bool MyUtils::ProbablyTrue(engine::Random& random, float percent) { return percent >= random.Value(); }

std::vector<int> MyUtils::FromTo(int from, int to) {
    std::vector<int> result;
    if (to < from) return result;
    // Widened before subtracting, as the span of two ints can exceed an int. FromTo(3, 5) reserves
    // 5 - 3 + 1 = 3.
    result.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(to) - from + 1));
    // The 64-bit counter lets the loop end when `to` is the largest int; an int counter would
    // overflow at the last increment.
    for (std::int64_t i = from; i <= to; ++i) result.push_back(static_cast<int>(i));
    return result;
}

std::string MyUtils::NumberAddZeros(std::int64_t num, int length) {
    std::string text = std::to_string(num);
    // Compared as signed ints, so a zero or negative `length` adds nothing instead of turning into
    // a huge unsigned width.
    if (static_cast<int>(text.size()) < length) text.insert(0, static_cast<std::size_t>(length) - text.size(), '0');
    return text;
}

std::string MyUtils::NumberFormat(std::int64_t num) {
    std::string text = std::to_string(num);
    return num < 10 ? "0" + text : text;
}

std::string MyUtils::FormatTime(std::int64_t seconds, std::int64_t minutes, std::int64_t hours) {
    if (hours <= 0) return NumberFormat(minutes) + ":" + NumberFormat(seconds);
    return NumberFormat(hours) + ":" + NumberFormat(minutes) + ":" + NumberFormat(seconds);
}

// Fractions are dropped, not rounded: 3725.9 gives 1 hour, a rest of 125.9, then 2 minutes and 5
// seconds, shown as "01:02:05".
std::string MyUtils::FormatTime(float totalSeconds) {
    float hours = std::floor(totalSeconds / 3600.f);
    float rest = std::fmod(totalSeconds, 3600.f);
    float minutes = std::floor(rest / 60.f);
    float seconds = std::floor(std::fmod(rest, 60.f));
    return FormatTime(static_cast<std::int64_t>(seconds), static_cast<std::int64_t>(minutes),
                      static_cast<std::int64_t>(hours));
}

std::string MyUtils::DateToString(const DateTime& date) { return date.ToString(); }

engine::Color MyUtils::ChangeAlpha(engine::Color color, float alpha) { return color.WithAlpha(alpha); }

// The lower bound is applied last, so it wins in an inverted range: with min 5 and max 1 the
// result is 5.
engine::Vec2 MyUtils::Clamp2D(engine::Vec2 position, float minX, float maxX, float minY, float maxY) {
    // Written out rather than std::clamp: that one is undefined when min > max.
    position.x = std::max(minX, std::min(position.x, maxX));
    position.y = std::max(minY, std::min(position.y, maxY));
    return position;
}

void MyUtils::ColorizeParticles(engine::GameObject& particles, engine::Color color) {
    if (auto* system = particles.GetComponent<engine::ParticleSystem>()) system->startColor = color;
}

engine::SpriteRef MyUtils::GetSingleSprite(std::string_view route) {
    return engine::SpriteSheets::TryGet(route, "");
}

engine::SpriteRef MyUtils::GetMultipleSprite(std::string_view spriteGroup, std::string_view spriteName) {
    return engine::SpriteSheets::TryGet(spriteGroup, spriteName);
}

void MyUtils::SetUrlOpener(UrlOpenFn opener) { OpenerSlot() = std::move(opener); }

void MyUtils::SetUrlOpener(engine::UrlOpener* opener) {
    // A lambda around null would still count as a set opener and pass the check in OpenUrl, so
    // null empties the slot instead.
    if (opener == nullptr) {
        OpenerSlot() = nullptr;
        return;
    }
    OpenerSlot() = [opener](const std::string& url) { return opener->Open(url); };
}

void MyUtils::SetApplicationIdentifier(std::string identifier) { AppIdentifier() = std::move(identifier); }

// Refers to the live State, so a later SetApplicationIdentifier changes what a kept reference
// shows.
const std::string& MyUtils::ApplicationIdentifier() { return AppIdentifier(); }

bool MyUtils::OpenUrl(const std::string& url) {
    // Calling an empty std::function throws; this check turns that case into a plain false.
    if (!OpenerSlot()) {
        spdlog::error("Cannot open {}: no URL opener configured", url);
        return false;
    }
    return OpenerSlot()(url);
}

bool MyUtils::OpenPlayStore() { return OpenUrl(PlayStoreUrl()); }

bool MyUtils::OpenEmailApp(std::string_view subject, std::string_view body, std::string_view email) {
    return OpenUrl(EmailUrl(subject, body, email));
}

std::string MyUtils::EscapeUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Plain char may be signed; without this cast, bytes from 0x80 up could give a negative
        // index into kHex.
        auto c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '*';
        if (keep) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High four bits first, then the low four: "+" is 0x2B and becomes "%2B".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string MyUtils::PlayStoreUrl() { return "market://details?id=" + ApplicationIdentifier(); }

std::string MyUtils::EmailUrl(std::string_view subject, std::string_view body, std::string_view email) {
    // Mail apps show "+" literally in the subject line, so spaces there go as %20.
    // A literal "+" was already escaped to %2B, so only spaces are affected.
    std::string escapedSubject = EscapeUrl(subject);
    std::string spacedSubject;
    spacedSubject.reserve(escapedSubject.size());
    for (char c : escapedSubject) {
        // "A+B c" arrives here as "A%2BB+c" and leaves as "A%2BB%20c".
        if (c == '+') spacedSubject += "%20";
        else spacedSubject += c;
    }
    return "mailto:" + EscapeUrl(email) + "?subject=" + spacedSubject + "&body=" + EscapeUrl(body);
}

}  // namespace morvessa
