/*
 * Compares exact spellings of money amounts in Chinese numerals, in a short form that collapses
 * runs of zeros and a full form that keeps zero digits with their units. Amounts enter as raw
 * ten-thousandths through Amount, so no floating-point rounding can blur a case.
 */
#include <gtest/gtest.h>

#include <climits>

#include "cells/ChineseMoney.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Amounts in ten-thousandths, so the cases are exact.
Currency Amount(Int64 TenThousandths) { return Currency::FromRaw(TenThousandths); }

}  // namespace

TEST(ChineseMoney, Examples) {
    // Raw 10050000 is 1005 yuan: the short form writes one zero for the gap, the full form a zero
    // for each empty position. Digits beyond the fen are not spelled, so 15050, which is 1.5050,
    // reads as 1.50.
    struct Case { Int64 Raw; const char* Short; const char* Full; } cases[] = {
        {100000, "壹拾元整", "壹拾零元零角零分"},
        {10050000, "壹仟零伍元整", "壹仟零佰零拾伍元零角零分"},
        {1000000000, "壹拾万元整", "壹拾零万零仟零佰零拾零元零角零分"},
        {10000010000, "壹佰万零壹元整", "壹佰零拾零万零仟零佰零拾壹元零角零分"},
        {1000100000000, "壹亿零壹万元整", "壹亿零仟零佰零拾壹万零仟零佰零拾零元零角零分"},
        {1234500, "壹佰贰拾叁元.肆角伍分", "壹佰贰拾叁元肆角伍分"},
        {5000, "元.伍角", "零元伍角零分"},
        {500, "元.零角伍分", "零元零角伍分"},
        {15050, "壹元.伍角", "壹元伍角零分"},
        {0, "零元", "零元"},
        {20010, "贰元整", "贰元零角零分"},
        {1000000000000, "壹亿元整", "壹亿零仟零佰零拾零万零仟零佰零拾零元零角零分"},
        {10000000000000000, "壹兆元整",
         "壹兆零仟零佰零拾零亿零仟零佰零拾零万零仟零佰零拾零元零角零分"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChineseMoney(Amount(c.Raw)), W(c.Short)) << c.Raw;
        EXPECT_EQ(ChineseFullMoney(Amount(c.Raw)), W(c.Full)) << c.Raw;
    }
}

TEST(ChineseMoney, LargestAmountsFillFifteenPositions) {
    // The fraction .5807 is spelled as five jiao and eight fen.
    const WideString full = ChineseFullMoney(Amount(INT64_MAX));  // 922337203685477.5807
    EXPECT_EQ(full, W("玖佰贰拾贰兆叁仟叁佰柒拾贰亿零仟叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"));
    EXPECT_EQ(ChineseMoney(Amount(INT64_MAX)),
              W("玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元.伍角捌分"));
}

TEST(ChineseMoney, NegativeAmountsSpellTheMagnitude) {
    EXPECT_EQ(ChineseMoney(Amount(-1234500)), W("负壹佰贰拾叁元.肆角伍分"));
    EXPECT_EQ(ChineseFullMoney(Amount(-100000)), W("负壹拾零元零角零分"));
    EXPECT_EQ(ChineseMoney(Amount(-5000)), W("负元.伍角"));
    // The most negative amount has a magnitude one past the largest positive one.
    EXPECT_EQ(ChineseFullMoney(Amount(INT64_MIN)),
              W("负玖佰贰拾贰兆叁仟叁佰柒拾贰亿零仟叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"));
}
