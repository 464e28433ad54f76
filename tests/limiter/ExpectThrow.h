#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

// Passes when call throws exactly Expected (not a subclass or base) with exactly this message.
template <typename Expected, typename Call>
::testing::AssertionResult throwsExactly (Call&& call, const std::string& message)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        if (typeid (e) != typeid (Expected))
            return ::testing::AssertionFailure() << "threw " << typeid (e).name() << " (\"" << e.what() << "\")";
        if (e.what() != message)
            return ::testing::AssertionFailure() << "message \"" << e.what() << "\", expected \"" << message << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}
