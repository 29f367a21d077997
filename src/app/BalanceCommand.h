#pragma once
// `barbershop balance LEVEL`: the autoplay bot plays one level headless from an empty store, and
// a level designer reads when it could afford each unlock and the gate, how the money grew and
// how many customers it served and lost.

#include <iosfwd>

struct RunOptions;

// Plays `level` at frames of 1/60 s with the bot, on a fresh saved-data folder of its own that is
// removed afterwards (from `options` only the seed, the content folder and the cap on game time,
// --seconds, default 1200 s, count), and prints the timeline to `out`: one line per event with
// its game time, money every 30 s, and a closing summary line. Returns 0 when the gate was paid,
// 1 when the cap came first, 2 when the run could not start (the reason goes to `err`).
int RunBalanceCommand(int level, const RunOptions& options, std::ostream& out, std::ostream& err);
