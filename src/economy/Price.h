#pragma once
// The prices content gives unlock points and level gates: positive, as the paid fraction divides
// by the price, and at most a billion, so the account (an int) holds any price with room to spare.

constexpr int kLowestPrice = 1;
constexpr int kHighestPrice = 1'000'000'000;
