// Every hook the lower layers leave open is either set by the app's start-up
// or listed as absent with a reason, and that list is the truth: nothing set
// is called absent, nothing absent is set, and a hook added to a header
// without an entry fails here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "persistence/SaveManager.h"

namespace fs = std::filesystem;
using namespace morvessa;

namespace {

// ---------------------------------------------------------------------------
// A reader of the hook declarations in the headers. Not a C++ parser: it
// follows braces and semicolons well enough for the declarations the game
// writes (class bodies, nested structs, inline bodies, brace initializers).
// ---------------------------------------------------------------------------

// Comments and literals removed, so their braces and semicolons do not count.
std::string StripComments(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            out += ' ';
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            for (++i; i < text.size() && text[i] != quote; ++i)
                if (text[i] == '\\') ++i;
            out += quote;
            out += quote;
        } else if (text[i] == '#') {  // preprocessor line
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Trim(std::string s) {
    static const std::regex space(R"(\s+)");
    s = std::regex_replace(s, space, " ");
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "::") + part;
    return out;
}

// A statement ended by ';', with the classes around it.
struct Declaration {
    std::vector<std::string> classes;
    std::string text;
    bool member = false;  // directly in a class body (not in a function)
};

struct Scope {
    std::string className;  // empty: namespace, function body or initializer
    std::string saved;      // the statement that opened it
};

void CollectDeclarations(const std::string& code, std::vector<Declaration>& out) {
    static const std::regex access(R"(^\s*(public|private|protected)\s*:)");
    static const std::regex classHead(R"(^\s*(?:template\s*<.*>\s*)?(class|struct)\s+(\w+)\b[^()]*$)");
    std::vector<Scope> scopes;
    std::string statement;
    auto classes = [&] {
        std::vector<std::string> names;
        for (const Scope& s : scopes)
            if (!s.className.empty()) names.push_back(s.className);
        return names;
    };
    auto inClass = [&] { return !scopes.empty() && !scopes.back().className.empty(); };
    auto dropLabels = [&] {
        std::smatch m;
        while (std::regex_search(statement, m, access)) statement = m.suffix();
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            dropLabels();
            std::smatch m;
            Scope scope{"", statement};
            if (std::regex_search(statement, m, classHead)) scope.className = m[2];
            // A member function defined in the class: its head is a
            // declaration too (an accessor may hand out a hook).
            else if (inClass() && Trim(statement).find('(') != std::string::npos)
                out.push_back({classes(), Trim(statement), true});
            scopes.push_back(scope);
            statement.clear();
        } else if (c == '}') {
            if (scopes.empty()) continue;
            const Scope closed = scopes.back();
            scopes.pop_back();
            // A brace initializer (or a lambda in one) goes on with its
            // declaration; anything else ends what came before it.
            const auto next = code.find_first_not_of(" \t\r\n", i + 1);
            const bool initializer =
                closed.className.empty() && next != std::string::npos && (code[next] == ';' || code[next] == ',');
            statement = initializer ? closed.saved + "{}" : std::string();
        } else if (c == ';') {
            dropLabels();
            out.push_back({classes(), Trim(statement), inClass()});
            statement.clear();
        } else {
            statement += c;
        }
    }
}

// `text` from `open` (a '<') to its matching '>'; npos when unbalanced.
std::size_t MatchingAngle(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '<') ++depth;
        if (text[i] == '>' && --depth == 0) return i;
    }
    return std::string::npos;
}

// The names a data-member declaration declares when its type is a function
// hook (std::function, an alias of one, or a pointer to an event); none for
// any other declaration, functions included.
std::vector<std::string> HookNames(std::string text, const std::set<std::string>& aliases) {
    static const std::regex event(R"(^(?:engine::)?Event\s*<.*>\s*\*)");
    static const std::regex alias(R"(^(?:[\w]+::)*(\w+)\b)");
    std::string rest;
    if (text.rfind("std::function", 0) == 0) {
        const std::size_t close = MatchingAngle(text, text.find('<'));
        if (close == std::string::npos) return {};
        rest = text.substr(close + 1);
    } else if (std::smatch m; std::regex_search(text, m, event)) {
        rest = m.suffix();
    } else if (std::regex_search(text, m, alias) && aliases.count(m[1])) {
        rest = m.suffix();
    } else {
        return {};
    }
    std::vector<std::string> names;
    std::stringstream parts(rest);
    for (std::string part; std::getline(parts, part, ',');) {
        part = Trim(part.substr(0, part.find_first_of("={")));
        if (part.find('(') != std::string::npos) return {};  // a function
        static const std::regex name(R"(^\**\s*(\w+)\s*$)");
        if (std::smatch m; std::regex_match(part, m, name)) names.push_back(m[1]);
    }
    return names;
}

// Every process-wide hook the headers declare: members of the structs a
// class hands out through a static accessor (`static Hooks& hooks();`) as
// "Class::hooks().member", and static hook variables as "Class::member".
std::set<std::string> ScanHooks(const fs::path& sourceDir) {
    std::vector<Declaration> declarations;
    for (const auto& file : fs::recursive_directory_iterator(sourceDir)) {
        if (file.path().extension() != ".h") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        CollectDeclarations(StripComments(text.str()), declarations);
    }
    static const std::regex usingFunction(R"(^using (\w+) = std::function\b)");
    static const std::regex accessor(R"(^static (\w+) ?& ?(\w+) ?\( ?\)$)");
    static const std::regex staticVariable(R"(^static (?:inline )?(.*)$)");
    // A callable (or an event pointer) kept in an installed state and handed
    // out by reference: `static std::function<T()>& name() { ... }`.
    static const std::regex hookAccessor(R"(^static (.*\S) ?& ?(\w+) ?\( ?\).*$)");
    std::set<std::string> aliases;
    std::map<std::string, std::string> structPrefix;  // "Class::Hooks" -> "Class::hooks()."
    for (const Declaration& d : declarations) {
        std::smatch m;
        if (std::regex_search(d.text, m, usingFunction)) aliases.insert(m[1]);
        // `state()` hands out what a class keeps per game-services object;
        // its callables are set through the class's own setters.
        if (d.member && std::regex_match(d.text, m, accessor) && m[2] != "state") {
            std::vector<std::string> nested = d.classes;
            nested.push_back(m[1]);
            structPrefix[Join(nested)] = Join(d.classes) + "::" + m[2].str() + "().";
        }
    }
    std::set<std::string> hooks;
    for (const Declaration& d : declarations) {
        std::smatch m;
        if (!d.member) continue;
        // The accessor's type is a hook's when a member of that type would be one.
        if (std::regex_match(d.text, m, hookAccessor) && !HookNames(m[1].str() + " member", aliases).empty()) {
            hooks.insert(Join(d.classes) + "::" + m[2].str() + "()");
        } else if (auto prefix = structPrefix.find(Join(d.classes)); prefix != structPrefix.end()) {
            for (const auto& name : HookNames(d.text, aliases)) hooks.insert(prefix->second + name);
        } else if (std::regex_match(d.text, m, staticVariable)) {
            for (const auto& name : HookNames(m[1], aliases)) hooks.insert(Join(d.classes) + "::" + name);
        }
    }
    return hooks;
}

fs::path SourceDir() { return fs::path(MORVESSA_TEST_DIR) / ".." / "src"; }

// ---------------------------------------------------------------------------

struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("morvessa-hooks-" + std::to_string(::getpid()));
    ScratchDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

AppOptions HeadlessOptions(const fs::path& dataDir, const std::string& logLevel) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = 3;
    options.logLevel = logLevel;
    return options;
}

bool IsAbsentStatus(const std::string& status) {
    for (const std::string prefix : {"absent: ", "absent on purpose: "}) {
        if (status.rfind(prefix, 0) == 0 && status.size() > prefix.size()) return true;
    }
    return false;
}

}  // namespace

TEST(HooksTest, TheManifestNamesEachHookOnceWithAStatus) {
    std::set<std::string> seen;
    for (const HookEntry& hook : HookManifest()) {
        EXPECT_TRUE(seen.insert(hook.name).second) << hook.name << " is listed twice";
        EXPECT_TRUE(hook.setByApp() || IsAbsentStatus(hook.status))
            << hook.name << ": \"" << hook.status << "\" is neither set by the app nor absent with a reason";
    }
}

TEST(HooksTest, TheAppSetsEveryHookNotDeclaredAbsentAndNoneThatIs) {
    ScratchDir dir;
    {
        GameApp app(HeadlessOptions(dir.path, "off"));
        for (const HookEntry& hook : HookManifest()) {
            if (hook.setByApp()) {
                EXPECT_TRUE(hook.isSet()) << hook.name << " is unset but not declared absent";
            } else {
                EXPECT_FALSE(hook.isSet()) << hook.name << " is declared absent (" << hook.status
                                           << ") but the app sets it";
            }
        }
    }
}

TEST(HooksTest, EveryHookInTheHeadersIsInTheManifest) {
    ASSERT_TRUE(fs::is_directory(SourceDir())) << SourceDir();
    const std::set<std::string> declared = ScanHooks(SourceDir());
    std::set<std::string> listed;
    for (const HookEntry& hook : HookManifest()) listed.insert(hook.name);
    for (const std::string& name : declared) {
        EXPECT_TRUE(listed.count(name)) << name << " is declared in a header but missing from the hook manifest";
    }
    // The other way round keeps the reader honest: an entry it does not find
    // means it no longer sees a kind of declaration the game uses.
    for (const std::string& name : listed) {
        EXPECT_TRUE(declared.count(name)) << name << " is in the manifest but was not found in the headers";
    }
}

TEST(HooksTest, TheReaderFindsHooksInEveryShapeTheGameWrites) {
    const std::string header = R"(
        namespace morvessa {
        using Sink = std::function<void(int)>;
        class Panel {
        public:
            // static inline std::function<void()> commented;
            static inline std::function<void(std::function<void()> done)> open;
            static inline engine::Event<>* rewarded = nullptr;
            static inline PurchasePayout::Sink sink;
            static inline std::vector<std::function<void(bool)>> queue;
            static std::function<int()> Make();
            static void SetSource(std::function<double()> source);
            static int Count() { return 1; }
            struct Hooks {
                std::function<void()> a, b = [] { int x; };
                std::function<bool(Panel&)> c{};
                int notAHook = 0;
            };
            static Hooks& hooks();
            struct State { std::function<double()> source; };
            static State& state();
            static std::function<int()>& clock() { return state().clock; }
            static engine::Event<>*& relay() { return state().relay; }
            static Sink& drain() { return state().drain; }
            static bool& flag() { return state().flag; }
            struct Settings { std::function<void()> perInstance; };
            Settings settings;
            std::function<void()> member;
        };
        }
    )";
    std::vector<Declaration> declarations;
    CollectDeclarations(StripComments(header), declarations);
    const fs::path dir = fs::temp_directory_path() / ("morvessa-hook-reader-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Panel.h") << header;
    const std::set<std::string> found = ScanHooks(dir);
    fs::remove_all(dir);
    const std::set<std::string> expected{"Panel::open", "Panel::rewarded", "Panel::sink",
                                         "Panel::hooks().a", "Panel::hooks().b", "Panel::hooks().c",
                                         "Panel::clock()", "Panel::relay()", "Panel::drain()"};
    EXPECT_EQ(found, expected);
}

TEST(HooksTest, StartUpLogsTheAbsentHooksOnceAtDebugLevel) {
    if (std::getenv("MORVESSA_LOG")) GTEST_SKIP() << "level forced by the environment";
    ScratchDir dir;
    auto startUpLog = [&](const std::string& level) {
        testing::internal::CaptureStderr();
        { GameApp app(HeadlessOptions(dir.path, level)); }
        return testing::internal::GetCapturedStderr();
    };
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    };

    const std::string debug = startUpLog("debug");
    EXPECT_EQ(count(debug, "hooks left unset"), 1u) << debug;
    for (const HookEntry& hook : HookManifest()) {
        const std::string line = hook.name + " — " + hook.status;
        EXPECT_EQ(count(debug, line), hook.setByApp() ? 0u : 1u) << line;
    }

    EXPECT_EQ(count(startUpLog("info"), "hooks left unset"), 0u);
}
