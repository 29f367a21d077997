#pragma once
// What `barbershop` does with its command line; main() only forwards to it.

#include <iosfwd>
#include <string>
#include <vector>

// Exit status: 0 done, 1 a tool found problems, 2 bad usage or bad content. `endsProcess`: the
// caller exits right after (main), so a run need not free what the system takes back anyway.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool endsProcess = false);
