#pragma once
// `barbershop store ...`: reads and edits the saved keys from the command line.

#include <iosfwd>
#include <string>
#include <vector>

class SettingsStore;

// `args` are the words after "store":
//   list                                  one "key<TAB>type<TAB>value" line per key, by key; type
//                                         is int, float or string; a backslash, tab, newline or
//                                         carriage return in a key or text is written \\ \t \n \r
//   get KEY                               the value alone, unescaped
//   set [--int|--float|--string] KEY VALUE
//                                         VALUE is an int when written as an integer, a float when
//                                         it has a point or an exponent, else a string; an option
//                                         forces the type. Ints must fit 32 bits and floats
//                                         are kept at float precision, as the game reads them.
//   delete KEY
// Returns 0 on success, 1 when the key is absent or the store did not take the change, 2 on bad
// usage or a bad value (with a message on `err`).
int RunStoreCommand(const std::vector<std::string>& args, SettingsStore& store, std::ostream& out,
                    std::ostream& err);

// True for the commands that change saved keys (set, delete): they need the data folder to
// themselves, as a running game saves over them.
bool StoreCommandChanges(const std::vector<std::string>& args);
