// The message of the error a call throws, for tables of failing cases.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvo::test {

// The what() of the std::runtime_error the call throws; "" when it does not throw.
template <typename Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace kelvo::test
