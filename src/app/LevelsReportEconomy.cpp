#include "app/LevelsReportEconomy.h"

#include <algorithm>
#include <limits>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/data/FieldList.h"
#include "engine/data/Templates.h"
#include "meta/HabilityProvider.h"
#include "meta/InventoryModel.h"
#include "meta/MissionProvider.h"
#include "meta/PrizeManager.h"
#include "persistence/SaveManager.h"
#include "play/level/Level.h"
#include "play/level/Levels.h"
#include "play/powers/HabilityStatsProvider.h"
#include "ui/ShopController.h"

namespace morvessa {

namespace {

// Pays `price` from `balance`, changing gold into diamonds where the
// diamonds fall short; false (and the balance untouched) when it cannot.
bool Pay(const CurrencyAmount& price, CurrencyPouch& balance, const std::vector<GoldExchange>& exchanges) {
    const std::int32_t held = balance.Get(price.currency);
    if (held >= price.amount) {
        balance.Set(price.currency, held - price.amount);
        return true;
    }
    if (price.currency != CurrencyType::DIAMOND) return false;
    const ExchangePlan plan = PlanExchanges(exchanges, price.amount - held);
    if (plan.gold < 0 || plan.gold > balance.gold) return false;
    balance.gold -= static_cast<std::int32_t>(plan.gold);
    balance.diamonds = static_cast<std::int32_t>(held + plan.diamonds - price.amount);
    return true;
}

// The thrifty player in the shop: goes down the shop's list and buys the
// first upgrade they can afford, then looks again from the top, until
// nothing on the list is affordable. The story's shop lists only what story
// levels use.
void Shop(std::vector<TalvenHability>& owned, CurrencyPouch& balance, const std::vector<GoldExchange>& exchanges) {
    for (bool bought = true; bought;) {
        bought = false;
        for (TalvenHability* hability : HabilityProvider::GetShopHabilities(owned)) {
            if (!hability->IsAvailableInStoryMode() || !hability->CanLevelUp()) continue;
            if (!Pay(hability->GetPrice(), balance, exchanges)) continue;
            // A restored level, not the shop's level-up: nothing reaches analytics.
            hability->LevelUp(hability->level + 1);
            bought = true;
            break;
        }
    }
}

EconomyStep Snapshot(std::int32_t id, const CurrencyPouch& balance, const std::vector<TalvenHability>& owned) {
    EconomyStep step;
    step.id = id;
    step.balance = balance;
    for (const TalvenHability& hability : owned)
        if (hability.level > 0) step.habilities[hability.type] = hability.level;
    return step;
}

}  // namespace

ExchangePlan PlanExchanges(const std::vector<GoldExchange>& exchanges, std::int32_t diamonds) {
    const std::int32_t wanted = std::max<std::int32_t>(0, diamonds);
    if (wanted == 0) return {0, 0};
    // Cheapest gold for at least d diamonds, for every d up to the wanted one.
    std::vector<ExchangePlan> best(static_cast<std::size_t>(wanted) + 1);
    best[0] = {0, 0};
    for (std::int32_t d = 1; d <= wanted; ++d) {
        ExchangePlan& plan = best[static_cast<std::size_t>(d)];
        for (const GoldExchange& offer : exchanges) {
            if (offer.diamonds <= 0 || offer.gold < 0) continue;
            const ExchangePlan& rest = best[static_cast<std::size_t>(std::max(0, d - offer.diamonds))];
            if (rest.gold < 0) continue;
            const ExchangePlan candidate{rest.gold + offer.gold, rest.diamonds + offer.diamonds};
            if (plan.gold < 0 || candidate.gold < plan.gold ||
                (candidate.gold == plan.gold && candidate.diamonds > plan.diamonds))
                plan = candidate;
        }
    }
    return best[static_cast<std::size_t>(wanted)];
}

std::vector<EconomyStep> SimulateEconomy(const EconomyInputs& inputs) {
    std::vector<TalvenHability> owned = HabilityProvider::GetHabilities();
    CurrencyPouch balance = inputs.start;
    std::vector<EconomyStep> steps;
    int day = 0;
    const int perDay = std::max(1, inputs.levelsPerDay);
    for (std::size_t i = 0; i < inputs.levels.size(); ++i) {
        Shop(owned, balance, inputs.exchanges);
        steps.push_back(Snapshot(inputs.levels[i].id, balance, owned));
        // Won at the first try: the prize panel pays the first completion.
        balance.Add(PrizeManager::RewardPouch(inputs.levels[i].reward, HabilityStatsProvider::GetExperienceMultiplier(),
                                              false));
        if ((i + 1) % static_cast<std::size_t>(perDay) == 0) {
            // The calendar's days of the month in turn, from the first.
            for (const Mission& mission : MissionProvider::GetTodaysMissions(day % 31 + 1))
                balance.Add(mission.reward.currency, mission.reward.amount);
            ++day;
        }
    }
    Shop(owned, balance, inputs.exchanges);
    steps.push_back(Snapshot(0, balance, owned));
    return steps;
}

EconomyInputs GameEconomyInputs(const std::string& assetDir) {
    AppOptions options;
    options.headless = true;
    // The player's own record and settings stay untouched.
    options.persist = false;
    options.assetDir = assetDir;
    options.firstScene = "main";
    options.logLevel = "error";
    options.windowWidth = 108;
    options.windowHeight = 192;
    GameApp app(options);
    SaveManager::NewGame("levels report: a new player's record");
    InventoryModel::Reset();

    EconomyInputs inputs;
    inputs.start = CurrencyPouch(InventoryModel::GetGold(), InventoryModel::GetDiamonds());

    // The offers as the shop's panel lays them out, left to right.
    app.LoadScene("main");
    app.engine().RunFrame();
    for (const GoldExchangeButtonController* offer :
         app.engine().scenes().activeScene().FindObjectsOfType<GoldExchangeButtonController>(true))
        inputs.exchanges.push_back({offer->goldPrice, offer->diamonds});

    for (const LevelConfig& config : Levels::levelA()) {
        EconomyLevel level{config.id(), {}, 0};
        // A template that does not load pays nothing; its plays show the error.
        if (auto loaded = app.templates().Load(config.GetResourcePath())) {
            Level settings;
            engine::FieldList<Level>::Of().ApplyDefaults(settings);
            for (const auto& component : loaded.value()->root.components) {
                if (component.type != "Level") continue;
                engine::TemplateErrors ignored;
                engine::FieldList<Level>::Of().ReadObject(component.settings, &settings, "", ignored,
                                                          {"type", "enabled"});
            }
            level.reward = settings.rewardPouch;
            level.maxHorns = settings.GetMaxHorns();
        }
        (config.id() > 0 ? inputs.levels : inputs.trials).push_back(level);
    }
    return inputs;
}

}  // namespace morvessa
