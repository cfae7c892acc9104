#pragma once

#include <stdexcept>
#include <string>

namespace host {

// A misuse of the host by the program (bad argument, wrong state).
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Dereferencing a handle whose object has been destroyed or unloaded.
class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace host
