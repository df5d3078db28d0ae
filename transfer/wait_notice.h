#pragma once

#include <functional>
#include <string>

// Told once, with the file's name, that a run waits for another program to let go of one of
// its files. The front end hands one down to print its notice; empty: no notice.
using WaitNotice = std::function<void(const std::string& name)>;
