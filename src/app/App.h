#pragma once
// What `barbershop` does with its command line; main() only forwards to it.

#include <iosfwd>
#include <string>
#include <vector>

// Exit status: 0 done, 1 a tool found problems, 2 bad usage or bad content.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
