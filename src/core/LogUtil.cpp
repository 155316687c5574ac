/*
 * Passes text on to spdlog, asking Enabled() again on each call.
 */
#include "core/LogUtil.h"

#include <spdlog/spdlog.h>

#include "core/GlobalState.h"

namespace morvessa {

bool LogUtil::Enabled() { return GlobalState::debugging || GlobalState::isTesterVersion; }

void LogUtil::Log(std::string_view text) {
    if (!Enabled()) return;
    // The text goes in as an argument, so braces inside it are printed, not parsed as format
    // fields.
    spdlog::info("{}", text);
}

void LogUtil::Error(std::string_view text) {
    if (!Enabled()) return;
    spdlog::error("{}", text);
}

void LogUtil::LongString(std::string_view text) {
    if (!Enabled()) return;
    // 2500 characters give pieces of 1000, 1000 and 500, since substr stops at the end; empty text
    // logs nothing.
    for (std::size_t start = 0; start < text.size(); start += kMaxPiece) {
        spdlog::info("{}", text.substr(start, kMaxPiece));
    }
}

}  // namespace morvessa
