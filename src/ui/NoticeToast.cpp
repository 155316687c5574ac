/*
 * Builds a top banner from a title and lines of text, then removes it when its time runs out.
 * ShowNotices reduces notices to one title and their messages and passes them to Show, which
 * creates the canvas and adds the component to it; Update therefore destroys the whole banner with
 * its own object.
 */
#include "ui/NoticeToast.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "services/notifications/LocalNotification.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;

NoticeToast* NoticeToast::Show(engine::Engine& engine, const std::string& title, const std::vector<std::string>& lines) {
    // Keeps the order of first appearance: A, B, A becomes A, B.
    std::vector<std::string> unique;
    for (const std::string& line : lines)
        if (std::find(unique.begin(), unique.end(), line) == unique.end()) unique.push_back(line);

    engine::GameObject* canvas = ui::CreateCanvas(engine.scenes().activeScene(), "NoticeToast", kSortingOrder);
    engine.scenes().DontDestroyOnLoad(canvas);
    const float lineHeight = 100.f;  // room for a message that wraps onto two lines
    // 120 for the title area plus 100 per line: three lines give 420, and the last one, starting
    // at -295, ends at -395, inside the banner.
    const float height = 120.f + lineHeight * static_cast<float>(unique.size());
    engine::UIImage* banner = ui::CreateImage(canvas, "Banner", ui::kTop, {0.f, -60.f}, {980.f, height},
                                              engine::Color{0.08f, 0.12f, 0.2f, 0.92f});
    ui::CreateText(banner->gameObject(), "Title", title, 52.f, ui::kTop, {0.f, -20.f}, {920.f, 70.f},
                   engine::Color::FromBytes(172, 255, 252))
        ->bold = true;
    float y = -95.f;
    for (const std::string& line : unique) {
        ui::CreateText(banner->gameObject(), "Line", line, 40.f, ui::kTop, {0.f, y}, {920.f, lineHeight});
        y -= lineHeight;
    }
    return canvas->AddComponent<NoticeToast>();
}

NoticeToast* NoticeToast::ShowNotices(engine::Engine& engine, const std::vector<LocalNotification>& notices) {
    // Returning early also keeps front() below valid.
    if (notices.empty()) return nullptr;
    std::vector<std::string> lines;
    for (const LocalNotification& notice : notices) lines.push_back(notice.message);
    return Show(engine, notices.front().title, lines);
}

void NoticeToast::Update() {
    secondsLeft -= time().unscaledDeltaTime();
    if (secondsLeft <= 0.f) gameObject()->Destroy();
}

}  // namespace morvessa
