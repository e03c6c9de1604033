#pragma once

#include <functional>

class Database;

// A write to the database off the window's thread: it runs there with the database, and what it
// returns runs afterwards on the window's thread.
using DatabaseWrite = std::function<std::function<void()>(const Database &)>;
