/*
 * Turns counts per kind of ball into a shuffled list and hands its entries out through a cursor. A
 * non-repeating deposit gives nothing until Init or SetUp has run, since the list starts empty; a
 * repeating one fills itself on the first GetBall.
 */
#include "play/balls/Deposit.h"

#include "play/balls/ColorProvider.h"
#include "engine/data/FieldList.h"
#include "util/MyUtils.h"

namespace morvessa {

void Deposit::DeclareFields(engine::FieldList<Deposit>& f) {
    f.Add("initialHowMany", &Deposit::initialHowMany).Min(0);
    f.Add("repeat", &Deposit::repeat);
    f.Add("yellowNum", &Deposit::yellowNum).Min(0);
    f.Add("redNum", &Deposit::redNum).Min(0);
    f.Add("pinkNum", &Deposit::pinkNum).Min(0);
    f.Add("blueNum", &Deposit::blueNum).Min(0);
    f.Add("greenNum", &Deposit::greenNum).Min(0);
    f.Add("clockNum", &Deposit::clockNum).Min(0);
    f.Add("explosiveNum", &Deposit::explosiveNum).Min(0);
    f.Add("multicolorNum", &Deposit::multicolorNum).Min(0);
    f.Add("goldNum", &Deposit::goldNum).Min(0);
    f.Add("diamondNum", &Deposit::diamondNum).Min(0);
}

void Deposit::Init(engine::Random& random, bool complete) {
    // Stored before SetUp, which reads it to decide on the diamond balls, also on later refills.
    levelIsComplete = complete;
    SetUp(random);
}

// With yellowNum 3, explosiveNum 1, goldNum 2 and the other counts 0, the list gets 3 + 1 + 2 = 6
// entries.
void Deposit::SetUp(engine::Random& random) {
    cursor = 0;
    list.clear();
    auto plain = [this](int count, BallColor color) {
        GiftData score;
        score.type = GiftType::SCORE;
        score.color = color;
        for (int i = 0; i < count; ++i) list.emplace_back(BallType::NORMAL, color, score);
    };
    plain(yellowNum, BallColor::YELLOW);
    plain(redNum, BallColor::RED);
    plain(pinkNum, BallColor::PINK);
    plain(blueNum, BallColor::BLUE);
    plain(greenNum, BallColor::GREEN);

    // The plain counts act as color weights. They are passed as blue, green, pink, red, yellow,
    // not in field order, and being plain ints a swap would still compile.
    auto weighted = [this, &random] {
        return ColorProvider::GetRandomWeightColor(random, blueNum, greenNum, pinkNum, redNum, yellowNum);
    };
    auto special = [&](int count, BallType type) {
        for (int i = 0; i < count; ++i) list.emplace_back(type, weighted(), std::nullopt);
    };
    special(explosiveNum, BallType::EXPLOSIVE);
    special(multicolorNum, BallType::MULTICOLOR);
    special(clockNum, BallType::TIME);

    auto currency = [&](int count, CurrencyType kind) {
        GiftData gift;
        gift.type = GiftType::CURRENCY;
        gift.currency = kind;
        for (int i = 0; i < count; ++i) list.emplace_back(BallType::NORMAL, weighted(), gift);
    };
    currency(goldNum, CurrencyType::GOLD);
    if (!levelIsComplete) currency(diamondNum, CurrencyType::DIAMOND);

    MyUtils::Shuffle(random, list);
}

// True for a repeating deposit even when its list is empty, so callers still have to check the
// cursor.
bool Deposit::HasBalls() const { return repeat || cursor < static_cast<int>(list.size()); }

std::optional<BallSettings> Deposit::GetBall(engine::Random& random) {
    if (!HasBalls()) return std::nullopt;
    // The refill waits for the call after the last ball. With 5 entries, the fifth call leaves the
    // cursor at 5, and the sixth rebuilds the list and returns its first entry.
    if (repeat && CursorOutOfBounds()) SetUp(random);
    // A repeating deposit with nothing at all in it has nothing to give.
    if (CursorOutOfBounds()) return std::nullopt;
    return list[cursor++];
}

// Being const it cannot refill, so a repeating deposit previews nothing between its last ball and
// the next GetBall.
std::optional<BallSettings> Deposit::GetPreviewBall() const {
    if (!HasBalls() || CursorOutOfBounds()) return std::nullopt;
    return list[cursor];
}

bool Deposit::CursorOutOfBounds() const { return cursor >= static_cast<int>(list.size()); }

int Deposit::HowMany() const { return yellowNum + redNum + pinkNum + blueNum + greenNum; }

BallColorSet Deposit::ColorsLeft() const {
    if (repeat) return InitialColors();
    BallColorSet colors;
    for (const BallSettings& s : list) colors.insert(s.color);
    return colors;
}

BallColorSet Deposit::InitialColors() const {
    BallColorSet colors;
    if (yellowNum > 0) colors.insert(BallColor::YELLOW);
    if (redNum > 0) colors.insert(BallColor::RED);
    if (pinkNum > 0) colors.insert(BallColor::PINK);
    if (blueNum > 0) colors.insert(BallColor::BLUE);
    if (greenNum > 0) colors.insert(BallColor::GREEN);
    return colors;
}

}  // namespace morvessa
