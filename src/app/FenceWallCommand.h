#pragma once
// `barbershop fence-walls FILE`: rebuilds the walls of every FenceWall in a level file and writes
// the file back whole, everything else kept as it was.

#include <iosfwd>
#include <string>

// 0 done, 1 the file has no FenceWall, one cannot be written back or the file cannot be written
// (it is then left as it was), 2 bad content.
int RunFenceWallCommand(const std::string& file, const std::string& assetsDir, std::ostream& out,
                        std::ostream& err);
