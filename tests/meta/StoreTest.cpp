/*
 * Checks the product catalog parser and the desktop test store that sells from a parsed catalog.
 * The catalog tests read literal JSON and the shipped asset file; the store tests hand a small
 * catalog to one StoreDesktopService and gather the started, succeeded and failed events it raises
 * as text lines in a shared log. A started purchase is answered by a button of the dialog, by the
 * dialog's removal, or, where there is no canvas, by a scripted outcome. Tests that expect a
 * dialog must call AddCanvas before Purchase.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "meta/ProductCatalog.h"
#include "meta/PurchaseManager.h"
#include "ui/StoreDesktopService.h"
#include "ui/StorePurchaseDialog.h"

#ifndef MORVESSA_TEST_DIR
// Used when the build passes no directory. Being relative, it finds the shipped catalog only from
// a working directory that holds tests.
#define MORVESSA_TEST_DIR "tests"
#endif

namespace morvessa {
namespace {

// The first product leaves out "available", so it also covers that field's default of true. The
// second shows that an empty payouts list is accepted.
const char* kCatalog = R"json({"products": [
  {"id": "mv_gold_s", "title": "Gold (Morvessa)", "price": "1.99", "payouts": [{"subtype": "Gold", "quantity": 500}]},
  {"id": "mv_gold_l", "title": "Lots", "price": "9.99", "available": false, "payouts": []}
]})json";

// ---- the catalog file -----------------------------------------------------------

TEST(ProductCatalogTest, ReadsProductsAndTheirLines) {
    std::string error;
    auto catalog = ProductCatalog::Parse(kCatalog, "products.json", &error);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(catalog.has_value()) << error;
    ASSERT_EQ(catalog->products.size(), 2u);
    const StoreProduct* gold = catalog->Find("mv_gold_s");
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->availableToPurchase);
    ASSERT_EQ(gold->payouts.size(), 1u);
    EXPECT_EQ(gold->payouts[0].subtype, "Gold");
    EXPECT_DOUBLE_EQ(gold->payouts[0].quantity, 500.0);
    EXPECT_FALSE(catalog->Find("mv_gold_l")->availableToPurchase);
    EXPECT_EQ(catalog->Find("mv_nope"), nullptr);
}

TEST(ProductCatalogTest, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each error reads file, field path, problem. Array positions count from 0, and a repeated id
    // is blamed on the later entry: with "a" given twice, products[1] is named, not products[0].
    const std::vector<Case> cases{
        {"{", "products.json: (file): not valid JSON"},
        {"{}", "products.json: products: missing"},
        {R"({"products": [{"title": "x", "payouts": []}]})", "products.json: products[0].id: missing"},
        {R"({"products": [{"id": "a", "title": "x", "payouts": [{"subtype": "Gold", "quantity": "5"}]}]})",
         "products.json: products[0].payouts[0].quantity: must be a number"},
        {R"({"products": [{"id": "a", "title": "x", "payouts": [{"subtype": "Gold", "quantity": -5}]}]})",
         "products.json: products[0].payouts[0].quantity: must not be negative"},
        {R"({"products": [{"id": "a", "title": "x", "payouts": []}, {"id": "a", "title": "y", "payouts": []}]})",
         "products.json: products[1].id: repeats \"a\""},
        {R"({"products": [{"id": "a", "title": "x", "available": "yes", "payouts": []}]})",
         "products.json: products[0].available: must be true or false"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ProductCatalog::Parse(c.text, "products.json", &error).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ProductCatalogTest, TheShippedCatalogHoldsEveryShopProduct) {
    std::string error;
    auto catalog = ProductCatalog::Load(std::string(MORVESSA_TEST_DIR) + "/../assets/products.json", &error);
    ASSERT_TRUE(catalog.has_value()) << error;
    std::set<std::string> ids;
    for (const StoreProduct& p : catalog->products) {
        ids.insert(p.id);
        EXPECT_FALSE(p.payouts.empty()) << p.id;
        EXPECT_TRUE(PurchaseManager::GetPurchaseSprite(p.id).valid()) << p.id;
    }
    // The loop above proves that each product has a sprite; this one proves the reverse, that no
    // sprite belongs to a product the catalog has lost.
    for (const auto& [id, sprite] : PurchaseManager::productSprites) EXPECT_TRUE(ids.contains(id)) << id;
}

// ---- the desktop test store --------------------------------------------------------

class StoreTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // The service asks for the scene through this callback when it needs one for the dialog,
        // so the fixture's own scene is used and Dialog() can find the result there.
        store.sceneForDialog = [this] { return &scene(); };
        store.Initialize(*ProductCatalog::Parse(kCatalog, "test"));
        store.OnPurchaseStarted.Add([this](const StoreProduct& p) { log.push_back("started " + p.id); });
        store.OnPurchaseSucceeded.Add([this](const StoreProduct& p) { log.push_back("succeeded " + p.id); });
        store.OnPurchaseFailed.Add([this](const StoreProduct& p, PurchaseFailureReason r) {
            log.push_back("failed " + p.id + " " + ToString(r));
        });
    }
    // Kept out of SetUp so that a test can also run the store without a screen.
    void AddCanvas() {
        engine::GameObject* canvas = Create("Canvas");
        canvas->tag = "Canvas";
        canvas->AddComponent<engine::Canvas>();
    }
    // Looked up anew on each call, because an answered dialog leaves the scene; null means no
    // dialog is there.
    StorePurchaseDialog* Dialog() { return scene().FindObjectOfType<StorePurchaseDialog>(); }

    StoreDesktopService store;
    std::vector<std::string> log;
};

TEST_F(StoreTest, DialogSaysItIsATestStoreAndEachButtonGivesItsOutcome) {
    AddCanvas();
    struct Case {
        StorePurchaseDialog::Choice choice;
        std::string outcome;
    };
    // All three cases run on the same store, which also proves that a new purchase can start after
    // each kind of ending.
    for (const Case& c : {Case{StorePurchaseDialog::Choice::BUY, "succeeded mv_gold_s"},
                          Case{StorePurchaseDialog::Choice::DECLINE, "failed mv_gold_s PAYMENT_DECLINED"},
                          Case{StorePurchaseDialog::Choice::CANCEL, "failed mv_gold_s USER_CANCELLED"}}) {
        log.clear();
        store.Purchase("mv_gold_s");
        StorePurchaseDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->noticeText->text, StorePurchaseDialog::kNoticeKey);
        EXPECT_NE(dialog->productText->text.find("1.99"), std::string::npos);
        // Purchase returns with only the start announced; the outcome waits for a button.
        EXPECT_EQ(log, (std::vector<std::string>{"started mv_gold_s"}));
        EXPECT_TRUE(store.purchaseInProgress());
        engine::UIButton* button = c.choice == StorePurchaseDialog::Choice::BUY       ? dialog->buyButton
                                   : c.choice == StorePurchaseDialog::Choice::DECLINE ? dialog->declineButton
                                                                                      : dialog->cancelButton;
        button->onClick.Raise();
        EXPECT_EQ(log, (std::vector<std::string>{"started mv_gold_s", c.outcome}));
        EXPECT_FALSE(store.purchaseInProgress());
        // The dialog is expected to be gone after a frame has run, not directly after the click.
        RunFrames(1);
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(StoreTest, UnknownOrUnavailableProductsFailAsUnavailable) {
    AddCanvas();
    store.Purchase("mv_gold_l");
    store.Purchase("mv_missing");
    // Even a refused purchase announces its start first, so listeners see a start and a failure
    // together. For an id the catalog lacks, the product passed on still carries the id that was
    // asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"started mv_gold_l", "failed mv_gold_l PRODUCT_UNAVAILABLE",
                                             "started mv_missing", "failed mv_missing PRODUCT_UNAVAILABLE"}));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(store.IsAvailableToPurchase("mv_gold_l"));
    EXPECT_TRUE(store.IsAvailableToPurchase("mv_gold_s"));
    EXPECT_TRUE(store.ProductsAvailable());
}

TEST_F(StoreTest, OnePurchaseAtATimeAndADialogRemovedUnansweredCancels) {
    AddCanvas();
    store.Purchase("mv_gold_s");
    store.Purchase("mv_gold_s");
    // The second request is refused at once while the first dialog stays open and pending.
    EXPECT_EQ(log.back(), "failed mv_gold_s OTHER");
    // Removing the dialog counts as an answer. Without that, the store would stay in progress and
    // refuse each later purchase.
    Dialog()->gameObject()->Destroy();
    RunFrames(1);
    EXPECT_EQ(log.back(), "failed mv_gold_s USER_CANCELLED");
    EXPECT_FALSE(store.purchaseInProgress());
}

TEST_F(StoreTest, WithoutAScreenTheScriptedOutcomeAnswersOrThePurchaseFails) {
    // No canvas was added and no outcome is scripted, so nothing can answer and the purchase fails
    // instead of hanging.
    store.Purchase("mv_gold_s");
    EXPECT_EQ(log.back(), "failed mv_gold_s OTHER");
    store.scriptedOutcome = StoreDesktopService::Outcome::SUCCESS;
    store.Purchase("mv_gold_s");
    EXPECT_EQ(log.back(), "succeeded mv_gold_s");
}

TEST_F(StoreTest, AMissingCatalogLeavesTheStoreUninitialized) {
    StoreDesktopService empty;
    // A file that cannot be read is reported by the return value and lastError(), which names the
    // file.
    EXPECT_FALSE(empty.Initialize("/nonexistent/products.json"));
    EXPECT_FALSE(empty.IsInitialized());
    EXPECT_FALSE(empty.ProductsAvailable());
    EXPECT_NE(empty.lastError().find("products.json"), std::string::npos);
}

}  // namespace
}  // namespace morvessa
