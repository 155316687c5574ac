/*
 * Builds a set of small dialogs from code and drives them while they are on screen. GenericPanel
 * and InfoPanel are looked up with SearchMe and built once if absent, so each SetUp refills the
 * same object and has to overwrite what the previous use left behind. Both pair DialogKeys::Open
 * with DialogKeys::Close and poll for keys in Update. Toast makes a new object per message that
 * destroys itself after a real-time delay, while LoaderPanel keeps its single overlay in a static
 * pointer. GenericPanelController gives other panels a Close that animates out before destroying.
 */
#include "ui/GenericPanel.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/TalvenHability.h"
#include "play/powers/HabilityStatsProvider.h"
#include "ui/DialogKeys.h"
#include "ui/PrizePanelWidgets.h"
#include "ui/UiDecorations.h"
#include "ui/anim/AnimateActionUI.h"
#include "ui/anim/PanelAnimations.h"
#include "util/BehaviourExtensions.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

// Returns null both when the path does not exist and when the object there lacks a T, so callers
// test one pointer for either case.
template <class T>
T* Part(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// "{0}", "{1}"... of a localized text; a text without them is left as it is.
std::string FormatPositional(std::string text, const std::vector<std::string>& values) {
    // Pass i replaces each occurrence of mark i: "{0} > {1}" with values 5 and 7 becomes "5 >
    // {1}", then "5 > 7".
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes after the inserted value, not at its start. A value that itself
        // contains the mark would otherwise be replaced again without end.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

engine::GameObject* TaggedCanvas(engine::Engine& engine) { return panelwidgets::FindCanvas(engine); }

}  // namespace

engine::GameObject* OverlayCanvas(engine::Engine& engine) { return panelwidgets::FindCanvas(engine, "Canvas2"); }

// ---------------------------------------------------------------------------
// GenericPanel

GenericPanel* GenericPanel::Build(engine::GameObject& parent) {
    // The object names given here are the paths Wire looks up, such as
    // "DialogPanel/Content/Title". Renaming or moving one in only one of the two places leaves the
    // matching field null.
    engine::GameObject* root = ui::CreateRect(&parent, "GenericPanel", ui::kCenter, {}, {1080.f, 1920.f});
    root->SetActive(false);
    ui::CreateVeil(root, "Veil", 0.6f);
    engine::UIImage* box =
        ui::CreateImage(root, "DialogPanel", ui::kCenter, {}, {860.f, 700.f}, MyColors::DARK_TITLE);
    engine::GameObject* content = ui::CreateRect(box->gameObject(), "Content", ui::kCenter, {}, {860.f, 700.f});
    ui::CreateText(content, "Title", "", 52.f, ui::kTop, {0.f, -50.f}, {780.f, 260.f});
    ui::CreateImage(content, "Image", ui::kCenter, {0.f, -20.f}, {180.f, 180.f}, Color{})->raycastTarget = false;
    engine::GameObject* buttons = ui::CreateRect(content, "ButtonContainer", ui::kBottom, {0.f, 50.f}, {780.f, 140.f});
    // The component is added before the buttons because their press handlers capture its pointer.
    auto* panel = root->AddComponent<GenericPanel>();
    ui::CreateButton(buttons, "Yes", Text("yes"), ui::kCenter, {-200.f, 0.f}, {340.f, 140.f},
                     [panel] { panel->Yes(); }, MyColors::OK);
    ui::CreateButton(buttons, "No", Text("no"), ui::kCenter, {200.f, 0.f}, {340.f, 140.f},
                     [panel] { panel->No(); }, MyColors::DANGER);
    panel->boxAnimation = AddPanelPop(*box->gameObject());
    // Called directly so that the fields are filled before SetUp uses them. Once it has succeeded,
    // the call from Awake returns at once. boxAnimation is set just above because Wire does not
    // search for it.
    panel->Wire();
    return panel;
}

void GenericPanel::Awake() { Wire(); }

void GenericPanel::Wire() {
    // Wiring twice would be harmful after a question without a veil: the dimmed colour would be
    // read back as originalVeilColor, and Reset could no longer restore the real one.
    if (wired_) return;
    engine::Transform& self = transform();
    if (engine::Transform* veil = self.Find("Veil")) veilImage = veil->gameObject().GetComponent<engine::UIImage>();
    // Without a "Veil" child, an image on the panel object itself serves as the veil.
    if (!veilImage) veilImage = gameObject()->GetComponent<engine::UIImage>();
    if (veilImage) originalVeilColor = veilImage->color;
    title = Part<engine::UIText>(self, "DialogPanel/Content/Title");
    image = Part<engine::UIImage>(self, "DialogPanel/Content/Image");
    if (engine::Transform* t = self.Find("DialogPanel/Content/ButtonContainer")) actionButtonsContainer = &t->gameObject();
    positiveButton = Part<engine::UIButton>(self, "DialogPanel/Content/ButtonContainer/Yes");
    negativeButton = Part<engine::UIButton>(self, "DialogPanel/Content/ButtonContainer/No");
    // Only the title and the two buttons are required. If one of them is missing, the flag stays
    // false and a later call searches again.
    wired_ = title && positiveButton && negativeButton;
}

GenericPanel* GenericPanel::SetUp(engine::Engine& engine, const std::string& message, bool showVeil,
                                  engine::SpriteRef imageSprite, bool singleButton, Action positiveAction,
                                  Action negativeAction, Action timerAction, engine::GameObject* canvas) {
    // The canvas matters only when the panel has to be built. A panel that already exists stays
    // under its present parent, whatever canvas is passed.
    if (!canvas) canvas = TaggedCanvas(engine);
    GenericPanel* panel = SearchMe(engine);
    if (!panel) {
        if (!canvas) {
            LogUtil::Error("GenericPanel: the scene has no object tagged Canvas");
            return nullptr;
        }
        panel = Build(*canvas);
    }
    panel->gameObject()->SetActive(true);
    // Clears what the previous question changed before the new values go in. It must come before
    // the assignments below, since it empties both actions and shows the image and the No button
    // again.
    panel->Reset();
    if (panel->title) panel->title->text = message;
    // The veil is recoloured rather than switched off, so its object stays active and Reset only
    // has to put the colour back.
    if (panel->veilImage && !showVeil) panel->veilImage->color = MyColors::ALMOST_TRANSPARENT_BLACK;
    if (panel->image) {
        panel->image->sprite = imageSprite;
        panel->image->gameObject()->SetActive(static_cast<bool>(imageSprite));
    }
    panel->single_ = singleButton;
    // Only the single-button case is handled here because Reset has just shown the No button
    // again.
    if (singleButton && panel->negativeButton) panel->negativeButton->gameObject()->SetActive(false);
    // A lone button sits in the middle.
    if (panel->positiveButton)
        if (auto* rect = panel->positiveButton->gameObject()->GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {singleButton ? 0.f : -200.f, 0.f};
    panel->positive_ = std::move(positiveAction);
    panel->negative_ = std::move(negativeAction);
    panel->open_ = true;
    DialogKeys::Open(*panel);
    if (panel->boxAnimation) panel->boxAnimation->Enter();
    // With a timerAction the question answers itself: the buttons are hidden, which also makes
    // Update ignore the keys, and after kTimerSeconds of game time the action runs and the panel
    // closes.
    if (timerAction) {
        if (panel->actionButtonsContainer) panel->actionButtonsContainer->SetActive(false);
        panel->timer_ = BehaviourExtensions::Delay(*panel, kTimerSeconds, [panel, timerAction] {
            timerAction();
            panel->Close();
        });
    }
    return panel;
}

void GenericPanel::Reset() {
    // Stopped first, so that the timer of an earlier question cannot fire into the new one and
    // close it.
    StopRoutine(timer_);
    if (veilImage) veilImage->color = originalVeilColor;
    if (image) image->gameObject()->SetActive(true);
    if (negativeButton) negativeButton->gameObject()->SetActive(true);
    if (actionButtonsContainer) actionButtonsContainer->SetActive(true);
    positive_ = nullptr;
    negative_ = nullptr;
    single_ = false;
}

void GenericPanel::Close() {
    // From here on Yes and No return early, so a late press cannot answer a closed question. The
    // actions themselves are left in place until the next Reset.
    open_ = false;
    StopRoutine(timer_);
    DialogKeys::Close(*this);
    gameObject()->SetActive(false);
}

void GenericPanel::Yes() {
    if (!open_) return;
    // The action is moved out and run after Close because it may ask the next question through
    // SetUp on this same panel. Run before Close, that new question would be hidden at once. No
    // follows the same order.
    Action action = std::move(positive_);
    Close();
    if (action) action();
}

void GenericPanel::No() {
    if (!open_) return;
    Action action = std::move(negative_);
    Close();
    if (action) action();
}

void GenericPanel::Update() {
    // While the button container is hidden, as in a timed question, the keys are not even polled.
    if (!open_ || (actionButtonsContainer && !actionButtonsContainer->activeSelf())) return;
    switch (DialogKeys::Poll(*this)) {
        case DialogKeys::Key::CONFIRM: Yes(); break;
        case DialogKeys::Key::BACK: single_ ? Yes() : No(); break;
        case DialogKeys::Key::NONE: break;
    }
}

// Balances the Open made in SetUp when the panel is destroyed without having been closed.
void GenericPanel::OnDestroy() { DialogKeys::Close(*this); }

// ---------------------------------------------------------------------------
// GenericPanelController

void GenericPanelController::Awake() {
    // An animation assigned beforehand is kept; the search is only a fallback.
    if (!animate) animate = gameObject()->GetComponentInChildren<AnimateActionUI>(true);
}

// The object outlives the call by kDestroyDelay, one real second, to leave time for the exit
// animation. Without an animation it still stays that long before it is destroyed.
void GenericPanelController::Close() {
    DialogKeys::Close(*this);
    if (animate) animate->Leave(false);
    engine::GameObject* object = gameObject();
    BehaviourExtensions::DelayRealtime(*this, kDestroyDelay, [object] { object->Destroy(); });
}

// ---------------------------------------------------------------------------
// InfoPanel

std::string InfoPanel::Description(const TalvenHability& hability) {
    std::string id = hability.GetId();
    // The localization keys use the id in lower case. The parameter is unsigned char because
    // std::tolower is undefined for negative values, which a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string text = Text("description_hability_" + id);
    const std::string now = HabilityStatsProvider::GetValue(hability, hability.GetLevel());
    // At the top level there is no next value, so the text is cut at its first line break and only
    // {0} is filled: "Heals {0}\nNext {1}" with 5 gives "Heals 5". With no line break, find
    // returns npos and substr keeps the whole text.
    if (!hability.CanLevelUp()) {
        text = text.substr(0, text.find('\n'));
        return FormatPositional(text, {now});
    }
    return FormatPositional(text, {now, HabilityStatsProvider::GetValue(hability, hability.GetLevel() + 1)});
}

InfoPanel* InfoPanel::Build(engine::GameObject& parent) {
    engine::GameObject* card = nullptr;
    engine::GameObject* root = nullptr;
    // MakeModal returns the card that holds the contents and hands back the enclosing root through
    // the last argument. The component goes on the root, so closing hides the whole modal.
    card = panelwidgets::MakeModal(parent, "InfoPanel", {860.f, 980.f}, &root);
    root->SetActive(false);
    auto* panel = root->AddComponent<InfoPanel>();
    panel->title = ui::CreateText(card, "Title", "", 64.f, ui::kTop, {0.f, -40.f}, {780.f, 110.f},
                                  MyColors::LIGHT_TITLE);
    panel->title->bold = true;
    panel->image = ui::CreateImage(card, "Image", ui::kTop, {0.f, -170.f}, {220.f, 220.f}, Color{});
    panel->levelText = ui::CreateText(card, "Level", "", 46.f, ui::kTop, {0.f, -400.f}, {780.f, 70.f},
                                      Color{1.f, 0.651f, 0.082f, 1.f});
    panel->description = ui::CreateText(card, "Description", "", 42.f, ui::kTop, {0.f, -480.f}, {760.f, 240.f});
    engine::GameObject* price = ui::CreateRect(card, "Price", ui::kBottom, {0.f, 220.f}, {400.f, 90.f});
    panel->priceImage = ui::CreateImage(price, "Currency", {0.f, 0.5f}, {40.f, 0.f}, {80.f, 80.f}, Color{});
    panel->priceText = ui::CreateText(price, "Text", "", 56.f, {0.f, 0.5f}, {140.f, 0.f}, {240.f, 90.f}, Color{},
                                      engine::TextAlignment::MiddleLeft);
    ui::CreateButton(card, "CloseButton", Text("close"), ui::kBottom, {0.f, 50.f}, {380.f, 130.f},
                     [panel] { panel->Close(); }, MyColors::DANGER);
    return panel;
}

InfoPanel* InfoPanel::SetUp(engine::Engine& engine, const TalvenHability& hability) {
    InfoPanel* panel = SearchMe(engine);
    if (!panel) {
        engine::GameObject* canvas = TaggedCanvas(engine);
        if (!canvas) {
            LogUtil::Error("InfoPanel: the scene has no object tagged Canvas");
            return nullptr;
        }
        panel = Build(*canvas);
    }
    // Set before SetActive below, because OnEnable opens the keys only when a hability is known.
    // The pointer is not owned, and the texts are filled once here, so a change of level shows
    // only after another SetUp.
    panel->hability = &hability;
    if (panel->title) panel->title->text = hability.GetName();
    if (panel->description) panel->description->text = Description(hability);
    if (panel->image) panel->image->sprite = SpriteProvider::GetHabilitySprite(hability.GetType());
    const CurrencyAmount price = hability.GetPrice();
    // Amount and currency picture are both hidden at the top level, where nothing is left to buy.
    // The picture's active state is set either way, since the panel is reused for other
    // habilities.
    if (panel->priceText) panel->priceText->text = hability.CanLevelUp() ? std::to_string(price.amount) : "";
    if (panel->priceImage) {
        panel->priceImage->sprite = SpriteProvider::GetCurrencySprite(price.currency);
        panel->priceImage->gameObject()->SetActive(hability.CanLevelUp());
    }
    if (panel->levelText)
        panel->levelText->text = Text("lv") + " " + std::to_string(hability.GetLevel()) + "/" +
                                 std::to_string(hability.GetMaxLevel());
    panel->gameObject()->SetActive(true);
    DialogKeys::Open(*panel);
    return panel;
}

void InfoPanel::Close() {
    DialogKeys::Close(*this);
    gameObject()->SetActive(false);
}

void InfoPanel::OnEnable() {
    // Before the first SetUp there is nothing to show, so enabling the panel then must not claim
    // the keys.
    if (hability) DialogKeys::Open(*this);
}
void InfoPanel::OnDisable() { DialogKeys::Close(*this); }

void InfoPanel::Update() {
    // There is no question to answer here, so confirm and back both close the panel.
    if (DialogKeys::Poll(*this) != DialogKeys::Key::NONE) Close();
}

// ---------------------------------------------------------------------------
// Toast

Toast* Toast::Show(engine::Engine& engine, const std::string& message, float seconds) {
    msgKey = message;
    time = seconds;
    // Without a canvas the message goes to the log and the caller gets null, so the result must be
    // tested before use.
    engine::GameObject* canvas = OverlayCanvas(engine);
    if (!canvas) {
        LogUtil::Log("Toast: " + message);
        return nullptr;
    }
    engine::UIImage* box = ui::CreateImage(canvas, "ToastPanel", ui::kBottom, {0.f, 260.f}, {900.f, 150.f},
                                           Color{0.f, 0.f, 0.f, 0.8f});
    // A toast is only for reading, so its box is kept out of raycasts.
    box->raycastTarget = false;
    auto* toast = box->gameObject()->AddComponent<Toast>();
    toast->text = ui::CreateText(box->gameObject(), "Text", "", 46.f, ui::kCenter, {}, {860.f, 140.f});
    toast->key = message;
    toast->seconds = seconds;
    return toast;
}

void Toast::Start() {
    // Translation waits for Start because Show fills in text, key and seconds only after
    // AddComponent has returned.
    if (text) text->text = Text(key);
    engine::GameObject* object = gameObject();
    BehaviourExtensions::DelayRealtime(*this, seconds, [object] { object->Destroy(); });
}

// ---------------------------------------------------------------------------
// LoaderPanel

void LoaderPanel::Show(engine::Engine& engine) {
    // Calls are not counted: a second Show changes nothing, and a single Hide removes the overlay
    // however often it was shown. Without a canvas instance stays null, and the matching Hide does
    // nothing.
    if (instance) return;
    engine::GameObject* canvas = OverlayCanvas(engine);
    if (!canvas) return;
    engine::GameObject* root = ui::CreateRect(canvas, "LoaderPanel", ui::kCenter, {}, {1080.f, 1920.f});
    ui::CreateVeil(root, "Veil", 0.5f);
    engine::UIImage* spinner =
        ui::CreateImage(root, "Spinner", ui::kCenter, {}, {120.f, 120.f}, Color{}, "UI/ui_icons", "ui_gold");
    spinner->gameObject()->AddComponent<RotateUI>()->velocity = -180.f;
    root->AddComponent<LoaderPanel>();
    instance = root;
}

void LoaderPanel::Hide() {
    if (!instance) return;
    engine::GameObject* object = instance;
    // Cleared before Destroy, so a Show that follows at once builds a new overlay instead of
    // finding the one being removed.
    instance = nullptr;
    object->Destroy();
}

void LoaderPanel::OnDestroy() {
    // Covers an overlay destroyed by something other than Hide. The comparison keeps an old
    // overlay from clearing the pointer when a newer one has taken its place.
    if (instance == gameObject()) instance = nullptr;
}

}  // namespace morvessa
